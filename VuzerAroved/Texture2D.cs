using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A 2D image with mipmaps that script code creates, reads, writes, loads from PNG or JPEG
    // data, encodes, packs into an atlas and fills from the active render target. Pixel arrays
    // run row by row, bottom row first. Main thread.
    public sealed class Texture2D : Texture
    {
        public Texture2D(int width, int height)
        {
            Internal_Create(this, width, height, TextureFormat.ARGB32, true, false, IntPtr.Zero);
        }

        public Texture2D(int width, int height, TextureFormat format, bool mipmap)
        {
            Internal_Create(this, width, height, format, mipmap, false, IntPtr.Zero);
        }

        public Texture2D(int width, int height, TextureFormat format, bool mipmap, bool linear)
        {
            Internal_Create(this, width, height, format, mipmap, linear, IntPtr.Zero);
        }

        internal Texture2D(int width, int height, TextureFormat format, bool mipmap, bool linear, IntPtr nativeTex)
        {
            Internal_Create(this, width, height, format, mipmap, linear, nativeTex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create([Writable] Texture2D mono, int width, int height, TextureFormat format, bool mipmap, bool linear, IntPtr nativeTex);

        public static Texture2D CreateExternalTexture(int width, int height, TextureFormat format, bool mipmap, bool linear, IntPtr nativeTex)
        {
            return new Texture2D(width, height, format, mipmap, linear, nativeTex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void UpdateExternalTexture(IntPtr nativeTex);

        public extern int mipmapCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern TextureFormat format
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Texture2D whiteTexture
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Texture2D blackTexture
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public void SetPixel(int x, int y, Color color)
        {
            INTERNAL_CALL_SetPixel(this, x, y, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetPixel(Texture2D self, int x, int y, ref Color color);

        public Color GetPixel(int x, int y)
        {
            Color value;
            INTERNAL_CALL_GetPixel(this, x, y, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetPixel(Texture2D self, int x, int y, out Color value);

        public Color GetPixelBilinear(float u, float v)
        {
            Color value;
            INTERNAL_CALL_GetPixelBilinear(this, u, v, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetPixelBilinear(Texture2D self, float u, float v, out Color value);

        // The size of mip level `miplevel` through the virtual getters: the shift takes the low
        // five bits of the level (33 shifts by 1, -1 by 31), and no side is below 1.
        void MipSize(int miplevel, out int mipWidth, out int mipHeight)
        {
            mipWidth = Math.Max(width >> miplevel, 1);
            mipHeight = Math.Max(height >> miplevel, 1);
        }

        public void SetPixels(Color[] colors)
        {
            SetPixels(colors, 0);
        }

        public void SetPixels(Color[] colors, int miplevel)
        {
            int mipWidth, mipHeight;
            MipSize(miplevel, out mipWidth, out mipHeight);
            SetPixels(0, 0, mipWidth, mipHeight, colors, miplevel);
        }

        public void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors)
        {
            SetPixels(x, y, blockWidth, blockHeight, colors, 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors, int miplevel);

        public void SetPixels32(Color32[] colors)
        {
            SetAllPixels32(colors, 0);
        }

        public void SetPixels32(Color32[] colors, int miplevel)
        {
            SetAllPixels32(colors, miplevel);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetAllPixels32(Color32[] colors, int miplevel);

        public void SetPixels32(int x, int y, int blockWidth, int blockHeight, Color32[] colors)
        {
            SetBlockOfPixels32(x, y, blockWidth, blockHeight, colors, 0);
        }

        public void SetPixels32(int x, int y, int blockWidth, int blockHeight, Color32[] colors, int miplevel)
        {
            SetBlockOfPixels32(x, y, blockWidth, blockHeight, colors, miplevel);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetBlockOfPixels32(int x, int y, int blockWidth, int blockHeight, Color32[] colors, int miplevel);

        public Color[] GetPixels()
        {
            return GetPixels(0);
        }

        public Color[] GetPixels(int miplevel)
        {
            int mipWidth, mipHeight;
            MipSize(miplevel, out mipWidth, out mipHeight);
            return GetPixels(0, 0, mipWidth, mipHeight, miplevel);
        }

        public Color[] GetPixels(int x, int y, int blockWidth, int blockHeight)
        {
            return GetPixels(x, y, blockWidth, blockHeight, 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color[] GetPixels(int x, int y, int blockWidth, int blockHeight, int miplevel);

        public Color32[] GetPixels32()
        {
            return GetPixels32(0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color32[] GetPixels32(int miplevel);

        public void Apply()
        {
            Apply(true, false);
        }

        public void Apply(bool updateMipmaps)
        {
            Apply(updateMipmaps, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Apply(bool updateMipmaps, bool makeNoLongerReadable);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Resize(int width, int height, TextureFormat format, bool hasMipMap);

        public bool Resize(int width, int height)
        {
            return Internal_ResizeWH(width, height);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool Internal_ResizeWH(int width, int height);

        public void Compress(bool highQuality)
        {
            INTERNAL_CALL_Compress(this, highQuality);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Compress(Texture2D self, bool highQuality);

        // Reads the active render target's block at `source` (truncated toward zero) into this
        // texture at (destX, destY).
        public void ReadPixels(Rect source, int destX, int destY)
        {
            INTERNAL_CALL_ReadPixels(this, ref source, destX, destY, true);
        }

        public void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps)
        {
            INTERNAL_CALL_ReadPixels(this, ref source, destX, destY, recalculateMipMaps);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ReadPixels(Texture2D self, ref Rect source, int destX, int destY, bool recalculateMipMaps);

        // Replaces size, format and pixels with the decoded PNG or JPEG image. Data that does not
        // decode (empty, corrupt, truncated, oversized) leaves the 8 x 8 placeholder image and
        // still answers true; false only when the texture ends in a DXT format (no compressor).
        public bool LoadImage(byte[] data)
        {
            return LoadImage(data, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool LoadImage(byte[] data, bool markNonReadable);

        public void LoadRawTextureData(byte[] data)
        {
            LoadRawTextureData_ImplArray(data);
        }

        public void LoadRawTextureData(IntPtr data, int size)
        {
            LoadRawTextureData_ImplPointer(data, size);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void LoadRawTextureData_ImplArray(byte[] data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void LoadRawTextureData_ImplPointer(IntPtr data, int size);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern byte[] GetRawTextureData();

        // GetRawTextureData into `data`, which must hold the whole image data (ArgumentException
        // otherwise, nothing copied); bytes after it are left as they were. The image data's
        // byte count, 0 when the texture has none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int CopyRawTextureData(byte[] data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern byte[] EncodeToPNG();

        public byte[] EncodeToJPG()
        {
            return EncodeToJPG(75);
        }

        // The quality is clamped to 0 ... 100.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern byte[] EncodeToJPG(int quality);

        public Rect[] PackTextures(Texture2D[] textures, int padding)
        {
            return PackTextures(textures, padding, 2048, false);
        }

        public Rect[] PackTextures(Texture2D[] textures, int padding, int maximumAtlasSize)
        {
            return PackTextures(textures, padding, maximumAtlasSize, false);
        }

        // Packs the readable textures into this one, which becomes the atlas; one rectangle per
        // texture in atlas coordinates (empty for a texture left out), or null when they do not
        // fit even scaled down.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Rect[] PackTextures(Texture2D[] textures, int padding, int maximumAtlasSize, bool makeNoLongerReadable);
    }
}
