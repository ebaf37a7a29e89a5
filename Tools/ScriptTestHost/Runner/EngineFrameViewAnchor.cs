using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // The editors' benchmarks' anchors: a photo read, decoded by libjpeg-turbo and handed to
    // glTexImage2D; a frame's picture the same way, then one quad drawn with the movie filter's
    // program into a render target of its own and a one-pixel read. Main thread, on the graphics
    // device.
    public static partial class Engine
    {
        // The target of width x height, the program of the GLSL file under the pass's defines
        // (space separated), the frame's adjustments and the filter's tint; false without
        // graphics or when GL refuses.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool PrepareFrameViewAnchor(string glsl, string defines, int width, int height, float brightness, float contrast, float hue,
                                                         float saturation, float tintR, float tintG, float tintB);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool RunFrameViewAnchor(string picture);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool RunPhotoAnchor(string photo);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReleaseFrameViewAnchor();
    }
}
