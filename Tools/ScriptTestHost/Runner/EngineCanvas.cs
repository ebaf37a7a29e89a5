using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // The canvas steps of a frame, for the canvas suites. Main thread only.
    public static partial class Engine
    {
        // Rect transforms, camera alignment, Canvas.willRenderCanvases and the batch updates of
        // every canvas, as a frame runs them before its cameras.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UpdateCanvases();

        // Draws the overlay canvases of a display into the back buffer.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RenderCanvasOverlays(int display);

        // Sizes the screen the canvases fit themselves to (the headless screen manager's view).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetCanvasScreenSize(int width, int height);

        // Linear (1) or gamma (0) colour space for the canvases' next generations; -1 restores
        // the host's own answer.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetCanvasColorSpace(int colorSpace);

        // The batches the canvas's last generation made (waited for).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CanvasBatchCount(VuzerAroved.Canvas canvas);
    }
}
