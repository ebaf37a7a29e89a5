using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // An off-screen render target. Made here it exists without device surfaces until Create, its
    // buffers or its first use as a target make them; Release frees them and keeps the object.
    // Temporary ones belong to the engine's pool between GetTemporary and ReleaseTemporary.
    // Main thread.
    [RequiredByNativeCode]
    public sealed class RenderTexture : Texture
    {
        public RenderTexture(int width, int height, int depth, RenderTextureFormat format, RenderTextureReadWrite readWrite)
        {
            Internal_CreateRenderTexture(this);
            Internal_SetWidth(this, width);
            Internal_SetHeight(this, height);
            this.depth = depth;
            this.format = format;
            Internal_SetSRGBReadWrite(this, SRGBFor(readWrite));
        }

        public RenderTexture(int width, int height, int depth, RenderTextureFormat format)
            : this(width, height, depth, format, RenderTextureReadWrite.Default)
        {
        }

        public RenderTexture(int width, int height, int depth)
            : this(width, height, depth, RenderTextureFormat.Default, RenderTextureReadWrite.Default)
        {
        }

        // sRGB reads and writes: always for sRGB, never for Linear, and for Default exactly when
        // the project renders in linear colour space.
        static bool SRGBFor(RenderTextureReadWrite readWrite)
        {
            if (readWrite == RenderTextureReadWrite.Default)
                return QualitySettings.activeColorSpace == ColorSpace.Linear;
            return readWrite == RenderTextureReadWrite.sRGB;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateRenderTexture([Writable] RenderTexture rt);

        public static RenderTexture GetTemporary(int width, int height)
        {
            return GetTemporary(width, height, 0, RenderTextureFormat.Default, RenderTextureReadWrite.Default, 1);
        }

        public static RenderTexture GetTemporary(int width, int height, int depthBuffer)
        {
            return GetTemporary(width, height, depthBuffer, RenderTextureFormat.Default, RenderTextureReadWrite.Default, 1);
        }

        public static RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format)
        {
            return GetTemporary(width, height, depthBuffer, format, RenderTextureReadWrite.Default, 1);
        }

        public static RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format, RenderTextureReadWrite readWrite)
        {
            return GetTemporary(width, height, depthBuffer, format, readWrite, 1);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format, RenderTextureReadWrite readWrite, int antiAliasing);

        // Null does nothing; a texture not from GetTemporary is reported and left alone.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReleaseTemporary(RenderTexture temp);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetWidth(RenderTexture mono);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetWidth(RenderTexture mono, int width);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetHeight(RenderTexture mono);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetHeight(RenderTexture mono, int width);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetSRGBReadWrite(RenderTexture mono, bool sRGB);

        public override int width
        {
            get { return Internal_GetWidth(this); }
            set { Internal_SetWidth(this, value); }
        }

        public override int height
        {
            get { return Internal_GetHeight(this); }
            set { Internal_SetHeight(this, value); }
        }

        // Bits of the depth buffer: 0 or less none, 1 to 16 a 16-bit one, more a 24-bit one with
        // stencil; reads 0, 16 or 24.
        public extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool isPowerOfTwo
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool sRGB
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern RenderTextureFormat format
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool useMipMap
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool generateMips
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool isCubemap
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool isVolume
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int volumeDepth
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int antiAliasing
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool enableRandomWrite
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Created on the device first when needed; a destroyed texture gives an empty buffer.
        public RenderBuffer colorBuffer
        {
            get
            {
                RenderBuffer buffer;
                GetColorBuffer(out buffer);
                return buffer;
            }
        }

        public RenderBuffer depthBuffer
        {
            get
            {
                RenderBuffer buffer;
                GetDepthBuffer(out buffer);
                return buffer;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetColorBuffer(out RenderBuffer res);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetDepthBuffer(out RenderBuffer res);

        public bool Create()
        {
            return INTERNAL_CALL_Create(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Create(RenderTexture self);

        public void Release()
        {
            INTERNAL_CALL_Release(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Release(RenderTexture self);

        public bool IsCreated()
        {
            return INTERNAL_CALL_IsCreated(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_IsCreated(RenderTexture self);

        public void DiscardContents()
        {
            INTERNAL_CALL_DiscardContents(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DiscardContents(RenderTexture self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DiscardContents(bool discardColor, bool discardDepth);

        public void MarkRestoreExpected()
        {
            INTERNAL_CALL_MarkRestoreExpected(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_MarkRestoreExpected(RenderTexture self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetGlobalShaderProperty(string propertyName);

        // The current render target; null is the screen. Setting binds mip 0 and no cube face.
        public static extern RenderTexture active
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [Obsolete("Use SystemInfo.supportsRenderTextures instead.")]
        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Vector2 GetTexelOffset()
        {
            Vector2 offset;
            Internal_GetTexelOffset(this, out offset);
            return offset;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetTexelOffset(RenderTexture tex, out Vector2 output);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool SupportsStencil(RenderTexture rt);

        [Obsolete("SetBorderColor is no longer supported.")]
        public void SetBorderColor(Color color)
        {
        }
    }
}
