using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The base of every texture: all state lives in the engine's texture; the wrapper holds only
    // the object's id and address. Main thread.
    public class Texture : Object
    {
        const string SizeNotSettableMessage = "not implemented: the size of this texture cannot be set";

        protected Texture()
        {
        }

        public static extern int masterTextureLimit
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern AnisotropicFiltering anisotropicFiltering
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // -1 in the first argument reads as 9, in the second as 16.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalAnisotropicFilteringLimits(int forcedMin, int globalMax);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetWidth(Texture t);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetHeight(Texture t);

        // Virtual: the pixel members read the size through these, so a derived class answers for
        // itself. The setters always throw here.
        public virtual int width
        {
            get { return Internal_GetWidth(this); }
            set { throw new Exception(SizeNotSettableMessage); }
        }

        public virtual int height
        {
            get { return Internal_GetHeight(this); }
            set { throw new Exception(SizeNotSettableMessage); }
        }

        public extern FilterMode filterMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int anisoLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern TextureWrapMode wrapMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float mipMapBias
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Vector2 texelSize
        {
            get
            {
                Vector2 value;
                INTERNAL_get_texelSize(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_texelSize(out Vector2 value);

        // The device's handle: a GL texture name on this machine.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern IntPtr GetNativeTexturePtr();

        [Obsolete("Use GetNativeTexturePtr instead.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetNativeTextureID();
    }
}
