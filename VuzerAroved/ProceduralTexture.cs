using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // One output of a ProceduralMaterial. Made only by loading. Main thread.
    public sealed class ProceduralTexture : Texture
    {
        internal ProceduralTexture()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern ProceduralOutputType GetProceduralOutputType();

        // The material that generates this texture.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern ProceduralMaterial GetProceduralMaterial();

        public extern bool hasAlpha { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasBeenGenerated();

        public extern TextureFormat format { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The generated top level of a RAW texture of a readable material (the region is not
        // used); all zeros otherwise, with a warning.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color32[] GetPixels32(int x, int y, int blockWidth, int blockHeight);
    }
}
