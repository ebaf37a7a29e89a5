using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Draws the particles of the legacy emitter on its game object as quads, with an optional
    // texture sheet played over each particle's life. Main thread.
    public sealed class ParticleRenderer : Renderer
    {
        public extern ParticleRenderMode particleRenderMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float lengthScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float velocityScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float cameraVelocityScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float maxParticleSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Tile counts below 1 store 1; a change makes the sheet's frames anew.
        public extern int uvAnimationXTile { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int uvAnimationYTile { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float uvAnimationCycles { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [Obsolete("animatedTextureCount has been replaced by uvAnimationXTile and uvAnimationYTile.")]
        public int animatedTextureCount { get { return uvAnimationXTile; } set { uvAnimationXTile = value; } }

        public float maxPartileSize { get { return maxParticleSize; } set { maxParticleSize = value; } }

        // The sheet's frame rectangles in texture coordinates; none for a single tile.
        public extern Rect[] uvTiles { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
