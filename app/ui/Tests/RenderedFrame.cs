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

        // "" when the frame matches; on a mismatch the frame is written as actual-<golden> in
        // the temporary folder.
        public static string Compare(Camera camera, int size, string golden)
        {
            RenderTexture target = new RenderTexture(size, size, 24);
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.1f, 0.1f, 0.1f, 1f);
            camera.targetTexture = target;
            camera.Render();
            camera.targetTexture = null;
            RenderTexture.active = target;
            Texture2D texture = new Texture2D(size, size, TextureFormat.ARGB32, false);
            texture.ReadPixels(new Rect(0, 0, size, size), 0, 0);
            texture.Apply();
            RenderTexture.active = null;
            Color32[] pixels = texture.GetPixels32();
            Object.DestroyImmediate(texture);
            Object.DestroyImmediate(target);
            string result = Engine.CompareWithGolden(pixels, size, size, golden);
            if (result != "")
                Engine.WritePixelsPNG(pixels, size, size, System.IO.Path.Combine(System.IO.Path.GetTempPath(), "actual-" + golden));
            return result;
        }
    }
}
