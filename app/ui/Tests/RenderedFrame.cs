using DerudTesting;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppUiTests
{
    // Rendering for the reference-image tests: widgets drawn with the default widget shader over
    // a white texture, and a camera's frame read back from a square target and compared with a
    // PNG of Goldens (llvmpipe, tolerance 2 per channel). Main thread, after StartGraphics and
    // the suite's LoadShaders.
    public static class RenderedFrame
    {
        public static Material WhiteMaterial()
        {
            Material material = new Material(Engine.LoadedShader(WidgetCoreTexts.DefaultShader));
            Texture2D white = new Texture2D(2, 2, TextureFormat.ARGB32, false);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    white.SetPixel(x, y, Color.white);
            white.Apply();
            material.mainTexture = white;
            return material;
        }

        public static void Destroy(Material material)
        {
            Object.DestroyImmediate(material.mainTexture);
            Object.DestroyImmediate(material);
        }

        // "" when the frame matches; on a mismatch the drawn frame is written into a folder of
        // its own, named in the result.
        public static string Compare(Camera camera, int size, string golden)
        {
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.1f, 0.1f, 0.1f, 1f);
            Color32[] pixels = Engine.RenderAndReadBack(camera, size, size);
            return Engine.CompareDrawnWithGolden(pixels, size, size, golden);
        }
    }
}
