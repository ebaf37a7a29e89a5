using System.Collections.Generic;
using DerudTesting;
using VuzerAroved;

namespace ScriptGraphicsBenchmarks
{
    // Texture2D.ReadPixels of a 1280 x 720 render target beside glReadPixels of the same block
    // into script memory (the host's back-buffer read), on the headless device. Run by the engine
    // host's bench mode (make bench).
    public static class ReadPixelsBenchmarks
    {
        const int Width = 1280;
        const int Height = 720;

        public static BenchCase[] Cases()
        {
            List<BenchCase> cases = new List<BenchCase>();
            if (!Engine.StartGraphics(Width, Height))
                return cases.ToArray();
            RenderTexture target = new RenderTexture(Width, Height, 24);
            target.Create();
            RenderTexture.active = target;
            GL.Clear(true, true, new Color(0.25f, 0.5f, 0.75f, 1.0f));
            Texture2D texture = new Texture2D(Width, Height, TextureFormat.ARGB32, false);
            Texture2D rgb = new Texture2D(Width, Height, TextureFormat.RGB24, false);
            Color32[] pixels = new Color32[Width * Height];
            Rect block = new Rect(0, 0, Width, Height);
            cases.Add(new BenchCase("Texture2D.ReadPixels ARGB32 1280x720", () => texture.ReadPixels(block, 0, 0, false),
                                    "glReadPixels RGBA 1280x720", () => Engine.ReadBackBuffer(0, 0, Width, Height, pixels), 1.2));
            cases.Add(new BenchCase("Texture2D.ReadPixels RGB24 1280x720", () => rgb.ReadPixels(block, 0, 0, false),
                                    "glReadPixels RGBA 1280x720", () => Engine.ReadBackBuffer(0, 0, Width, Height, pixels), 1.2));
            return cases.ToArray();
        }
    }
}
