using System.Collections.Generic;
using System.IO;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.UI;
using Object = VuzerAroved.Object;

namespace TolvarEngineUIExtensionsTests
{
    // A camera fitted to a 64 x 48 screen draws a point-sampled gradient sprite, one texel per
    // pixel, into the lower 48 rows of its 64 x 64 texture; a full-screen raw image shows that
    // corner on the back buffer texel for texel (against Goldens, tolerance 2).
    public class DisplayRenderTextureRenderTests
    {
        const int Width = 64, Height = 48, BackBuffer = 64;
        readonly List<Object> made = new List<Object>();

        T Keep<T>(T value) where T : Object
        {
            made.Add(value);
            return value;
        }

        [TestFixtureSetUp]
        public void StartDevice()
        {
            Assert.IsTrue(Engine.StartGraphics(BackBuffer, BackBuffer), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            Assert.AreEqual("", Engine.LoadShaders(Engine.ContentShadersFolder()));
        }

        [SetUp]
        public void Begin()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            foreach (System.Type type in new[] { typeof(RenderTextureFitScreen), typeof(DisplayRenderTexture) })
                Engine.EnsureScriptAsset(type);
            Engine.SetScreenSize(Width, Height);
            Engine.SetCanvasScreenSize(Width, Height);
        }

        [TearDown]
        public void End()
        {
            for (int i = made.Count - 1; i >= 0; i--)
            {
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            }
            made.Clear();
            Engine.SetCanvasScreenSize(1024, 768);
            Engine.SetScreenSize(1024, 768);
        }

        static Color32 Texel(int x, int y) { return new Color32((byte)(4 * x), (byte)(5 * y), 200, 255); }

        // An orthographic camera seeing world units as screen pixels over a 64 x 48 view.
        Camera PixelCamera(string name, float depth)
        {
            GameObject gameObject = Keep(new GameObject(name));
            gameObject.SetActive(false);
            Camera camera = gameObject.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = Height / 2f;
            camera.transform.position = new Vector3(Width / 2f, Height / 2f, -10f);
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            camera.depth = depth;
            return camera;
        }

        [Test]
        public void ARawImageShowsTheFittedCameraCornerPixelForPixel()
        {
            Texture2D gradient = Keep(new Texture2D(64, 64, TextureFormat.ARGB32, false));
            Color32[] texels = new Color32[64 * 64];
            for (int y = 0; y < 64; y++)
                for (int x = 0; x < 64; x++)
                    texels[y * 64 + x] = Texel(x, y);
            gradient.SetPixels32(texels);
            gradient.filterMode = FilterMode.Point;
            gradient.Apply();
            GameObject spriteObject = Keep(new GameObject("gradient"));
            SpriteRenderer sprite = spriteObject.AddComponent<SpriteRenderer>();
            // The material carries the texture: this device applies no per-renderer texture yet.
            Material material = Keep(new Material(Engine.LoadedShader("Sprites/Default")));
            material.mainTexture = gradient;
            sprite.sharedMaterial = material;
            sprite.sprite = Keep(Sprite.Create(gradient, new Rect(0, 0, 64, 64), Vector2.zero, 1f));

            Camera renderCamera = PixelCamera("render camera", 0);
            RenderTextureFitScreen fit = (RenderTextureFitScreen)Engine.AddScriptComponent(renderCamera.gameObject, typeof(RenderTextureFitScreen));
            fit.RenderTextureAsset = Keep(new RenderTexture(16, 16, 24));
            renderCamera.gameObject.SetActive(true);
            Camera uiCamera = PixelCamera("ui camera", 1);
            uiCamera.gameObject.SetActive(true);
            uiCamera.enabled = false;

            GameObject canvasObject = Keep(new GameObject("canvas", typeof(RectTransform)));
            Canvas canvas = canvasObject.AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            GameObject imageObject = Keep(new GameObject("raw", typeof(RectTransform)));
            imageObject.transform.SetParent(canvasObject.transform, false);
            imageObject.SetActive(false);
            imageObject.AddComponent<CanvasRenderer>();
            RectTransform rect = (RectTransform)imageObject.transform;
            rect.anchorMin = Vector2.zero;
            rect.anchorMax = Vector2.one;
            rect.sizeDelta = Vector2.zero;
            RawImage raw = imageObject.AddComponent<RawImage>();
            DisplayRenderTexture display = (DisplayRenderTexture)Engine.AddScriptComponent(imageObject, typeof(DisplayRenderTexture));
            display.RenderCamera = renderCamera;
            display.UICamera = uiCamera;
            imageObject.SetActive(true);
            Engine.UpdateCanvases();

            fit.UpdateViewPortRect();
            RenderTexture fitted = Keep(renderCamera.targetTexture);
            Assert.AreEqual(64, fitted.width);
            Assert.AreEqual(64, fitted.height);
            Assert.AreSame(fitted, raw.texture, "the re-fit told the display");
            Assert.AreEqual(new Rect(0f, 0f, 1f, 0.75f), raw.uvRect);
            fitted.filterMode = FilterMode.Point;
            renderCamera.Render();

            RenderTexture.active = null;
            Engine.ClearBackBuffer(0.1f, 0.1f, 0.1f, 1f);
            Engine.UpdateCanvases();
            Engine.RenderCanvasOverlays(0);
            Color32[] pixels = new Color32[BackBuffer * BackBuffer];
            Assert.IsTrue(Engine.ReadBackBuffer(0, 0, BackBuffer, BackBuffer, pixels));
            foreach (int[] at in new[] { new[] { 0, 0 }, new[] { 63, 0 }, new[] { 0, 47 }, new[] { 37, 21 }, new[] { 63, 47 } })
                Assert.AreEqual(Texel(at[0], at[1]), pixels[at[1] * BackBuffer + at[0]], "pixel " + at[0] + ", " + at[1]);
            string result = Engine.CompareWithGolden(pixels, BackBuffer, BackBuffer, "raw-image-fitted-corner.png");
            if (result != "")
            {
                string folder = Path.Combine(Path.GetTempPath(), "fitted-" + System.Guid.NewGuid().ToString("N"));
                Directory.CreateDirectory(folder);
                Engine.WritePixelsPNG(pixels, BackBuffer, BackBuffer, Path.Combine(folder, "raw-image-fitted-corner.png"));
            }
            Assert.AreEqual("", result);
        }
    }
}
