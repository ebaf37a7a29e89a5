using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // The capture frame benchmark's anchor: a hand-written GL loop of one capture screen frame's
    // calls (the camera picture's upload, two blended textured quads with the widget shader, one
    // draw per guide-line dash with the vertex colour shader, a one-pixel read) into a render
    // target of its own. Main thread, on the graphics device.
    public static partial class Engine
    {
        // The target, textures and meshes of width x height, `lines` rows of `dashesPerLine`
        // dashes, the programs from the two GLSL files; false without graphics or when GL refuses.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool PrepareCaptureFrameAnchor(string widgetGlsl, string colorGlsl, int width, int height, int lines, int dashesPerLine);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool RunCaptureFrameAnchor();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReleaseCaptureFrameAnchor();
    }
}
