using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace CanvasNUnitTests
{
    // Canvases drawn on the host's headless device (llvmpipe) with the content's "UI/Default":
    // overlays over the 64 x 64 back buffer, camera and world canvases through Camera.Render
    // into a render texture, compared with the PNGs in Goldens (tolerance 2 per channel).
    [TestFixture]
    public class CanvasRenderTests : CanvasFixture
    {
        const int kSize = 64;

        [TestFixtureSetUp]
        public void StartDevice()
        {
            NAssert.IsTrue(Engine.StartGraphics(kSize, kSize), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            NAssert.AreEqual("", Engine.LoadShaders(Engine.ContentShadersFolder()));
        }

        [SetUp]
        public void SizeScreen()
        {
            Engine.SetScreenSize(kSize, kSize);
            Engine.SetCanvasScreenSize(kSize, kSize);
        }

        [TearDown]
        public void RestoreScreen()
        {
            Engine.SetCanvasScreenSize(1024, 768);
        }

        Material UIMaterial()
        {
            return Keep(new Material(Canvas.GetDefaultCanvasMaterial()));
        }

        Texture2D Checker(Color32 a, Color32 b)
        {
            Texture2D texture = Keep(new Texture2D(4, 4, TextureFormat.ARGB32, false));
            Color32[] pixels = new Color32[16];
            for (int i = 0; i < 16; i++)
                pixels[i] = ((i / 4 + i % 4) & 1) == 0 ? a : b;
            texture.SetPixels32(pixels);
            texture.filterMode = FilterMode.Point;
            texture.Apply();
            return texture;
        }

        void Compare(Color32[] pixels, string golden)
        {
            string result = Engine.CompareWithGolden(pixels, kSize, kSize, golden);
            if (result != "")
                Engine.WritePixelsPNG(pixels, kSize, kSize, System.IO.Path.Combine(System.IO.Path.GetTempPath(), "actual-" + golden));
            NAssert.AreEqual("", result);
        }

        Color32[] DrawOverlays()
        {
            RenderTexture.active = null;
            Engine.ClearBackBuffer(0.1f, 0.1f, 0.1f, 1f);
            Engine.UpdateCanvases();
            Engine.RenderCanvasOverlays(0);
            Color32[] pixels = new Color32[kSize * kSize];
            NAssert.IsTrue(Engine.ReadBackBuffer(0, 0, kSize, kSize, pixels));
            return pixels;
        }

        Color32[] Render(Camera camera)
        {
            Engine.UpdateCanvases();
            camera.Render();
            RenderTexture.active = camera.targetTexture;
            Texture2D read = Keep(new Texture2D(kSize, kSize, TextureFormat.ARGB32, false));
            read.ReadPixels(new Rect(0, 0, kSize, kSize), 0, 0);
            read.Apply();
            RenderTexture.active = null;
            return read.GetPixels32();
        }

        Camera MakeCamera(bool orthographic)
        {
            // The target first: it is destroyed after the camera that renders into it.
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 24));
            GameObject holder = MakeObject("Camera");
            holder.transform.position = new Vector3(0, 0, -10);
            Camera camera = holder.AddComponent<Camera>();
            camera.orthographic = orthographic;
            camera.orthographicSize = 5;
            camera.fieldOfView = 60;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.1f, 0.1f, 0.1f, 1f);
            camera.targetTexture = target;
            return camera;
        }

        // Two textures side by side, an alpha-only texture, a clipped element, a group at half
        // alpha, and a nested canvas that overrides sorting to draw above a later sibling.
        [Test]
        public void OverlayCanvas()
        {
            Canvas canvas = MakeCanvas("Canvas", RenderMode.ScreenSpaceOverlay);
            Material material = UIMaterial();
            Texture2D red = Checker(new Color32(255, 0, 0, 255), new Color32(120, 0, 0, 255));
            Texture2D blue = Checker(new Color32(0, 0, 255, 255), new Color32(0, 0, 120, 255));
            Transform root = canvas.transform;
            // The canvas spans -32..32 around its centre.
            MakeElement("Red", root, new Rect(-30, 10, 18, 18), new Color32(255, 255, 255, 255), material, red);
            MakeElement("Blue", root, new Rect(-8, 10, 18, 18), new Color32(255, 255, 255, 255), material, blue);
            Texture2D alpha = Keep(new Texture2D(4, 4, TextureFormat.Alpha8, false));
            Color[] ramp = new Color[16];
            for (int i = 0; i < 16; i++)
                ramp[i] = new Color(0, 0, 0, (i % 4) / 3.0f);
            alpha.SetPixels(ramp);
            alpha.filterMode = FilterMode.Point;
            alpha.Apply();
            MakeElement("Alpha8", root, new Rect(14, 10, 16, 16), new Color32(255, 255, 0, 255), material, alpha);
            CanvasRenderer clipped = MakeElement("Clipped", root, new Rect(-30, -12, 24, 18), new Color32(0, 255, 0, 255), material, null);
            clipped.EnableRectClipping(new Rect(-24, -10, 12, 30));
            GameObject group = MakeObject("Group", root);
            group.AddComponent<CanvasGroup>().alpha = 0.5f;
            MakeElement("Faded", group.transform, new Rect(0, -12, 18, 18), new Color32(255, 255, 255, 255), material, null);
            // The nested canvas comes first in the hierarchy but sorts above the last element.
            Canvas nested = MakeCanvas("Nested", RenderMode.ScreenSpaceOverlay, root);
            nested.transform.SetSiblingIndex(0);
            nested.overrideSorting = true;
            nested.sortingOrder = 1;
            MakeElement("On top", nested.transform, new Rect(-20, -30, 20, 14), new Color32(255, 128, 0, 255), material, null);
            MakeElement("Below", root, new Rect(-10, -28, 30, 10), new Color32(128, 0, 255, 255), material, null);
            Color32[] pixels = DrawOverlays();
            NAssert.AreEqual(1, Engine.CanvasBatchCount(canvas), "one material: one batch");
            Compare(pixels, "CanvasOverlay.png");
        }

        // Mid-grey vertices under white and coloured elements: in linear space the vertex and
        // element colours are converted before they are multiplied and written.
        [Test]
        public void LinearColourSpace()
        {
            Canvas canvas = MakeCanvas("Canvas", RenderMode.ScreenSpaceOverlay);
            Material material = UIMaterial();
            Color32 grey = new Color32(128, 128, 128, 255);
            MakeElement("Grey", canvas.transform, new Rect(-30, -30, 28, 60), grey, material, null);
            CanvasRenderer tinted = MakeElement("Tinted", canvas.transform, new Rect(2, -30, 28, 60), grey, material, null);
            tinted.SetColor(new Color(1f, 0.5f, 0.25f, 1f));
            Engine.SetCanvasColorSpace(1);
            try
            {
                Compare(DrawOverlays(), "CanvasLinear.png");
            }
            finally
            {
                Engine.SetCanvasColorSpace(-1);
            }
        }

        [Test]
        public void ScreenSpaceCameraCanvasInPerspective()
        {
            Camera camera = MakeCamera(false);
            Canvas canvas = MakeCanvas("Canvas", RenderMode.ScreenSpaceCamera);
            canvas.worldCamera = camera;
            canvas.planeDistance = 5;
            Material material = UIMaterial();
            MakeElement("Quad", canvas.transform, new Rect(-20, -20, 24, 24), new Color32(0, 200, 255, 255), material, null);
            GameObject tilted = MakeObject("Tilted", canvas.transform);
            tilted.transform.localRotation = Quaternion.Euler(0, 45, 0);
            MakeElement("Turned", tilted.transform, new Rect(0, 0, 24, 24), new Color32(255, 200, 0, 255), material, null);
            Compare(Render(camera), "CanvasCamera.png");
        }

        [Test]
        public void WorldCanvasTurnedThirtyDegrees()
        {
            Camera camera = MakeCamera(true);
            Canvas canvas = MakeCanvas("Canvas", RenderMode.WorldSpace);
            canvas.transform.localScale = new Vector3(0.1f, 0.1f, 0.1f);
            canvas.transform.rotation = Quaternion.Euler(0, 0, 30);
            Material material = UIMaterial();
            MakeElement("Quad", canvas.transform, new Rect(-30, -15, 60, 30), new Color32(255, 255, 255, 255), material,
                        Checker(new Color32(0, 255, 0, 255), new Color32(0, 90, 0, 255)));
            Compare(Render(camera), "CanvasWorld.png");
        }
    }
}
