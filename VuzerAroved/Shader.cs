using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A shader asset, the table of property ids every property accessor uses, and the global
    // shader values and keywords. Main thread.
    public sealed class Shader : Object
    {
        Shader()
        {
        }

        // The shader registered under that name among the build's shaders, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader Find(string name);

        // The shader of that name among the engine's built-in resources, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader FindBuiltin(string name);

        // One id per name for the life of the process; null gives -1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PropertyToID(string name);

        // The global keyword set (at most 128 distinct keywords).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnableKeyword(string keyword);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DisableKeyword(string keyword);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsKeywordEnabled(string keyword);

        public static extern int globalMaximumLOD
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool isSupported
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int maximumLOD
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int renderQueue
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int disableBatching
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static void SetGlobalColor(string propertyName, Color color)
        {
            SetGlobalColor(PropertyToID(propertyName), color);
        }

        public static void SetGlobalColor(int nameID, Color color)
        {
            INTERNAL_CALL_SetGlobalColor(nameID, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGlobalColor(int nameID, ref Color color);

        public static void SetGlobalVector(string propertyName, Vector4 vec)
        {
            SetGlobalColor(propertyName, new Color(vec.x, vec.y, vec.z, vec.w));
        }

        public static void SetGlobalVector(int nameID, Vector4 vec)
        {
            SetGlobalColor(nameID, new Color(vec.x, vec.y, vec.z, vec.w));
        }

        public static void SetGlobalFloat(string propertyName, float value)
        {
            SetGlobalFloat(PropertyToID(propertyName), value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalFloat(int nameID, float value);

        public static void SetGlobalInt(string propertyName, int value)
        {
            SetGlobalFloat(propertyName, (float)value);
        }

        public static void SetGlobalInt(int nameID, int value)
        {
            SetGlobalFloat(nameID, (float)value);
        }

        public static void SetGlobalTexture(string propertyName, Texture tex)
        {
            SetGlobalTexture(PropertyToID(propertyName), tex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalTexture(int nameID, Texture tex);

        public static void SetGlobalMatrix(string propertyName, Matrix4x4 mat)
        {
            SetGlobalMatrix(PropertyToID(propertyName), mat);
        }

        public static void SetGlobalMatrix(int nameID, Matrix4x4 mat)
        {
            INTERNAL_CALL_SetGlobalMatrix(nameID, ref mat);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGlobalMatrix(int nameID, ref Matrix4x4 mat);

        // Every material's programs that read a buffer of that name and have none of their own
        // are given this one; null stores none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalBuffer(string propertyName, ComputeBuffer buffer);

        // Fixed-function leftovers: the engine stores nothing for either.
        [Obsolete("SetGlobalTexGenMode is not supported anymore. Use programmable shaders to achieve the same effect.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalTexGenMode(string propertyName, TexGenMode mode);

        [Obsolete("SetGlobalTextureMatrixName is not supported anymore. Use programmable shaders to achieve the same effect.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalTextureMatrixName(string propertyName, string matrixName);

        // Builds every sub-program of every loaded shader ahead of use, drawing each once off
        // screen; prints how many shaders and combinations and how long it took.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WarmupAllShaders();
    }
}
