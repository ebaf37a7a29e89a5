using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Graphics for rendering tests: the OpenGL ES device on a headless context (EGL surfaceless,
    // GLES 3.2 on Mesa llvmpipe), the same the player runs headless, and reference PNGs kept in
    // the suite's Goldens folder. Pixels are Color32 rows bottom-up, as Texture2D.GetPixels32 and
    // GL read-backs give them. Main thread.
    public static partial class Engine
    {
        // The per-channel difference a read-back may have from its reference: llvmpipe rounds
        // blends and filtering a little differently between versions.
        public const int GoldenTolerance = 2;

        // Starts the device with a back buffer of width x height once per run (later calls with
        // the same size answer true, another size false); false when no headless context can be
        // made. The host stops it after the run, once the engine's objects are gone.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool StartGraphics(int width, int height);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GraphicsStarted();

        // Clears the back buffer's colour, depth and stencil.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearBackBuffer(float r, float g, float b, float a);

        // The back buffer's block into pixels; false for a block outside the buffer, an array
        // shorter than it or no device (nothing written).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool ReadBackBuffer(int x, int y, int width, int height, Color32[] pixels);

        // Whether the device was told the back buffer's colour or depth contents need not be
        // kept since the last call (false without a device); the buffer keeps its contents again.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool TakeBackBufferDiscard();

        // "" when pixels match the reference PNG `name` (relative to the suite's Goldens folder)
        // within tolerance, else what differs. A missing reference fails, unless DERUD_WRITE_GOLDENS
        // is set: then it is written from these pixels (look at it before committing it).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string CompareWithGolden(Color32[] pixels, int width, int height, string name, int tolerance);

        public static string CompareWithGolden(Color32[] pixels, int width, int height, string name)
        {
            return CompareWithGolden(pixels, width, height, name, GoldenTolerance);
        }

        // What the shell does before presenting a frame: a screenshot script code queued is taken
        // from the back buffer; returns once its file is written. The first call without a screen
        // installs one of the back buffer's size.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PresentFrame();

        // Writes pixels as an RGBA PNG (for looking at a failed read-back); false on failure.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool WritePixelsPNG(Color32[] pixels, int width, int height, string path);
    }
}
