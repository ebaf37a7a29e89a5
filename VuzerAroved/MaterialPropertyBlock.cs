using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Property values applied on top of a material per renderer or per draw. m_Ptr, the first and
    // only field, holds the native property sheet: the constructor makes it, the finaliser drops
    // the block's reference (queued to the main thread there, since a draw may be reading it).
    // Every string form converts the name on the script side. Main thread, except the finaliser.
    public sealed class MaterialPropertyBlock
    {
        internal IntPtr m_Ptr;

        public MaterialPropertyBlock()
        {
            InitBlock();
        }

        ~MaterialPropertyBlock()
        {
            DestroyBlock();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitBlock();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyBlock();

        public extern bool isEmpty
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public void SetFloat(string name, float value)
        {
            SetFloat(Shader.PropertyToID(name), value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetFloat(int nameID, float value);

        public void SetVector(string name, Vector4 value)
        {
            SetVector(Shader.PropertyToID(name), value);
        }

        public void SetVector(int nameID, Vector4 value)
        {
            INTERNAL_CALL_SetVector(this, nameID, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetVector(MaterialPropertyBlock self, int nameID, ref Vector4 value);

        public void SetColor(string name, Color value)
        {
            SetColor(Shader.PropertyToID(name), value);
        }

        public void SetColor(int nameID, Color value)
        {
            INTERNAL_CALL_SetColor(this, nameID, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetColor(MaterialPropertyBlock self, int nameID, ref Color value);

        public void SetMatrix(string name, Matrix4x4 value)
        {
            SetMatrix(Shader.PropertyToID(name), value);
        }

        public void SetMatrix(int nameID, Matrix4x4 value)
        {
            INTERNAL_CALL_SetMatrix(this, nameID, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetMatrix(MaterialPropertyBlock self, int nameID, ref Matrix4x4 value);

        public void SetTexture(string name, Texture value)
        {
            SetTexture(Shader.PropertyToID(name), value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTexture(int nameID, Texture value);

        [Obsolete("AddFloat has been deprecated. Please use SetFloat instead.")]
        public void AddFloat(string name, float value) { SetFloat(name, value); }

        [Obsolete("AddFloat has been deprecated. Please use SetFloat instead.")]
        public void AddFloat(int nameID, float value) { SetFloat(nameID, value); }

        [Obsolete("AddVector has been deprecated. Please use SetVector instead.")]
        public void AddVector(string name, Vector4 value) { SetVector(name, value); }

        [Obsolete("AddVector has been deprecated. Please use SetVector instead.")]
        public void AddVector(int nameID, Vector4 value) { SetVector(nameID, value); }

        [Obsolete("AddColor has been deprecated. Please use SetColor instead.")]
        public void AddColor(string name, Color value) { SetColor(name, value); }

        [Obsolete("AddColor has been deprecated. Please use SetColor instead.")]
        public void AddColor(int nameID, Color value) { SetColor(nameID, value); }

        [Obsolete("AddMatrix has been deprecated. Please use SetMatrix instead.")]
        public void AddMatrix(string name, Matrix4x4 value) { SetMatrix(name, value); }

        [Obsolete("AddMatrix has been deprecated. Please use SetMatrix instead.")]
        public void AddMatrix(int nameID, Matrix4x4 value) { SetMatrix(nameID, value); }

        [Obsolete("AddTexture has been deprecated. Please use SetTexture instead.")]
        public void AddTexture(string name, Texture value) { SetTexture(name, value); }

        [Obsolete("AddTexture has been deprecated. Please use SetTexture instead.")]
        public void AddTexture(int nameID, Texture value) { SetTexture(nameID, value); }

        public float GetFloat(string name)
        {
            return GetFloat(Shader.PropertyToID(name));
        }

        // 0 when the block has no float of that name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetFloat(int nameID);

        public Vector4 GetVector(string name)
        {
            return GetVector(Shader.PropertyToID(name));
        }

        public Vector4 GetVector(int nameID)
        {
            Vector4 value;
            INTERNAL_CALL_GetVector(this, nameID, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetVector(MaterialPropertyBlock self, int nameID, out Vector4 value);

        public Matrix4x4 GetMatrix(string name)
        {
            return GetMatrix(Shader.PropertyToID(name));
        }

        public Matrix4x4 GetMatrix(int nameID)
        {
            Matrix4x4 value;
            INTERNAL_CALL_GetMatrix(this, nameID, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetMatrix(MaterialPropertyBlock self, int nameID, out Matrix4x4 value);

        public Texture GetTexture(string name)
        {
            return GetTexture(Shader.PropertyToID(name));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Texture GetTexture(int nameID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Clear();
    }
}
