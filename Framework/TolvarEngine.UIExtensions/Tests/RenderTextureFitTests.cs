using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;
using Object = VuzerAroved.Object;

namespace TolvarEngineUIExtensionsTests
{
    public class RenderTextureFitTests
    {
        readonly List<Object> made = new List<Object>();

        [SetUp]
        public void Begin()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            foreach (System.Type type in new[] { typeof(RenderTextureFitScreen), typeof(DisplayRenderTexture), typeof(UIScreen) })
                Engine.EnsureScriptAsset(type);
        }

        [TearDown]
        public void End()
        {
            Engine.ClearDelayedCalls();
            for (int i = made.Count - 1; i >= 0; i--)
            {
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            }
            made.Clear();
            Engine.SetScreenSize(1024, 768);
        }

        T Keep<T>(T value) where T : Object
        {
            made.Add(value);
            return value;
        }

        static T Add<T>(GameObject gameObject) where T : Component
        {
            return (T)Engine.AddScriptComponent(gameObject, typeof(T));
        }

        // A camera with a 64 x 64 render texture and the fitting component, woken.
        RenderTextureFitScreen FittedCamera(out Camera camera)
        {
            GameObject gameObject = Keep(new GameObject("render camera"));
            camera = gameObject.AddComponent<Camera>();
            gameObject.SetActive(false);
            RenderTextureFitScreen fit = Add<RenderTextureFitScreen>(gameObject);
            fit.RenderTextureAsset = Keep(new RenderTexture(64, 64, 24));
            gameObject.SetActive(true);
            return fit;
        }

        // This player reports the iOS platform: the texture is square at the larger power of two.
        [TestCase(1334, 750, 2048, 2048, 1334f / 2048f, 750f / 2048f)]
        [TestCase(1024, 768, 1024, 1024, 1f, 0.75f)]
        [TestCase(2048, 1536, 2048, 2048, 1f, 0.75f)]
        public void FitsAPowerOfTwoTextureAndTheScreenCorner(int screenWidth, int screenHeight, int texWidth, int texHeight, float viewWidth, float viewHeight)
        {
            Assert.AreEqual(RuntimePlatform.IPhonePlayer, Application.platform);
            Engine.SetScreenSize(screenWidth, screenHeight);
            Camera camera;
            RenderTextureFitScreen fit = FittedCamera(out camera);
            int updates = 0;
            fit.Updated += () => updates++;
            fit.UpdateViewPortRect();
            Keep(camera.targetTexture);
            Assert.AreEqual(texWidth, camera.targetTexture.width);
            Assert.AreEqual(texHeight, camera.targetTexture.height);
            Assert.AreEqual(UIExtensionsTexts.FittedTextureName, camera.targetTexture.name);
            Assert.AreEqual(new Rect(0f, 0f, viewWidth, viewHeight), camera.rect);
            Assert.AreEqual(1, updates);
            fit.UpdateViewPortRect();
            Assert.AreEqual(1, updates, "an unchanged screen re-fits nothing");
        }

        [Test]
        public void ACameraWithoutTextureIsNeverFitted()
        {
            GameObject gameObject = Keep(new GameObject("bare camera"));
            Camera camera = gameObject.AddComponent<Camera>();
            RenderTextureFitScreen fit = null;
            string[] logged = Engine.LoggedDuring(() => fit = Add<RenderTextureFitScreen>(gameObject));
            Assert.IsTrue(System.Array.Exists(logged, m => m.StartsWith(UIExtensionsTexts.NoRenderTexture)));
            int updates = 0;
            fit.Updated += () => updates++;
            fit.UpdateViewPortRect();
            Assert.IsNull(camera.targetTexture);
            Assert.AreEqual(0, updates);
        }

        [Test]
        public void AFullScreenRawImageShowsTheFittedCorner()
        {
            Engine.SetScreenSize(1024, 768);
            Camera renderCamera;
            RenderTextureFitScreen fit = FittedCamera(out renderCamera);
            fit.UpdateViewPortRect();
            Keep(renderCamera.targetTexture);

            GameObject uiCameraObject = Keep(new GameObject("ui camera"));
            Camera uiCamera = uiCameraObject.AddComponent<Camera>();
            GameObject canvasObject = Keep(new GameObject("canvas", typeof(RectTransform)));
            Canvas canvas = canvasObject.AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceCamera;
            canvas.worldCamera = uiCamera;
            GameObject imageObject = Keep(new GameObject("raw", typeof(RectTransform)));
            imageObject.transform.SetParent(canvasObject.transform, false);
            RectTransform rect = (RectTransform)imageObject.transform;
            rect.anchorMin = Vector2.zero;
            rect.anchorMax = Vector2.one;
            rect.sizeDelta = Vector2.zero;
            RawImage raw = imageObject.AddComponent<RawImage>();
            imageObject.SetActive(false);
            DisplayRenderTexture display = Add<DisplayRenderTexture>(imageObject);
            display.RenderCamera = renderCamera;
            display.UICamera = uiCamera;
            imageObject.SetActive(true);
            Engine.UpdateCanvases();
            display.UpdateImageRect();
            Assert.AreSame(renderCamera.targetTexture, raw.texture);
            Rect uv = raw.uvRect;
            Assert.AreEqual(0f, uv.x, 1e-3f);
            Assert.AreEqual(0f, uv.y, 1e-3f);
            Assert.AreEqual(1f, uv.width, 1e-3f);
            Assert.AreEqual(0.75f, uv.height, 1e-3f);
        }

        [Test]
        public void TheRaycasterQueryLeavesOutInactiveChildren()
        {
            GameObject root = Keep(new GameObject("screen", typeof(RectTransform)));
            UIScreen screen = Add<UIScreen>(root);
            root.AddComponent<Canvas>();
            GraphicRaycaster own = root.AddComponent<GraphicRaycaster>();
            GameObject hidden = Keep(new GameObject("hidden", typeof(RectTransform)));
            hidden.transform.SetParent(root.transform, false);
            hidden.AddComponent<Canvas>();
            hidden.AddComponent<GraphicRaycaster>();
            hidden.SetActive(false);
            BaseRaycaster[] found = screen.GetBaseRaycasters();
            CollectionAssert.AreEqual(new BaseRaycaster[] { own }, found);
        }
    }
}
