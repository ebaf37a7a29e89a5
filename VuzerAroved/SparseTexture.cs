using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A large texture the device backs tile by tile: script code loads and unloads tiles, it
    // holds no pixels of its own. Creation fails on devices without sparse textures. Main thread.
    public sealed class SparseTexture : Texture
    {
        public SparseTexture(int width, int height, TextureFormat format, int mipCount)
        {
            Internal_Create(this, width, height, format, mipCount, false);
        }

        public SparseTexture(int width, int height, TextureFormat format, int mipCount, bool linear)
        {
            Internal_Create(this, width, height, format, mipCount, linear);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create([Writable] SparseTexture mono, int width, int height, TextureFormat format, int mipCount, bool linear);

        public extern int tileWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int tileHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isCreated
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // A null array uploads the tile without data.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void UpdateTile(int tileX, int tileY, int miplevel, Color32[] data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void UpdateTileRaw(int tileX, int tileY, int miplevel, byte[] data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void UnloadTile(int tileX, int tileY, int miplevel);
    }
}
