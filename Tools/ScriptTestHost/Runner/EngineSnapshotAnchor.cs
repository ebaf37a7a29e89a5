using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // The shutter benchmark's anchor: a snapshot's work in C on the graphics device (glReadPixels
    // from a render target of its own, libjpeg-turbo, an stb_image_resize thumbnail and two whole
    // writes, each a temporary file flushed and renamed). Main thread.
    public static partial class Engine
    {
        // The picture (rows bottom-up) into the anchor's render target; false without graphics,
        // for an array shorter than width x height or a target GL refuses.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool PrepareSnapshotAnchor(Color32[] pixels, int width, int height);

        // One snapshot's work: the read-back, the picture's JPEG at `quality` written to
        // `picture`, the thumbnail scaled to thumbWidth x thumbHeight, its JPEG written to
        // `thumbnail`; false when a step failed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool RunSnapshotAnchor(string picture, string thumbnail, int thumbWidth, int thumbHeight, int quality);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReleaseSnapshotAnchor();
    }
}
