using System.IO;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace TolvarEngineAtlasMakerTests
{
    // Atlas images and an atlas button drawn by the canvas over the host's headless 64 x 64 back
    // buffer (llvmpipe, the content's "UI/Default"), against the PNGs in Goldens (tolerance 2).
    // The atlas is point-sampled, so each texel of the gradient shows where it came from.
    public class AtlasRenderTests : AtlasFixture
    {
        const int Size = 64;
        Canvas canvas;
        string actualFolder;

        [TestFixtureSetUp]
        public void StartDevice()
        {
            Assert.IsTrue(Engine.StartGraphics(Size, Size), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            Assert.AreEqual("", Engine.LoadShaders(Engine.ContentShadersFolder()));
            actualFolder = Path.Combine(Path.GetTempPath(), "atlas-render-" + System.Guid.NewGuid().ToString("N"));
        }

        [SetUp]
        public void MakeCanvas()
        {
            foreach (System.Type type in new[] { typeof(TestAtlasButton), typeof(TestAtlasImage) })
                Engine.EnsureScriptAsset(type);
            texture.filterMode = FilterMode.Point;
            Engine.SetScreenSize(Size, Size);
            Engine.SetCanvasScreenSize(Size, Size);
            canvas = Keep(new GameObject("canvas", typeof(RectTransform))).AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
        }

        [TearDown]
        public void RestoreScreen()
        {
            Engine.SetCanvasScreenSize(1024, 768);
            Engine.SetScreenSize(1024, 768);
        }

        TestAtlasImage AtlasImage(string sprite, Vector2 size)
        {
            GameObject gameObject = Keep(new GameObject(sprite, typeof(RectTransform)));
            gameObject.transform.SetParent(canvas.transform, false);
            gameObject.AddComponent<CanvasRenderer>();
            TestAtlasImage image = (TestAtlasImage)Engine.AddScriptComponent(gameObject, typeof(TestAtlasImage));
            image.rectTransform.sizeDelta = size;
            image.SpriteName = sprite;
            image.SetAtlas(atlas);
            return image;
        }

        void Compare(string golden)
        {
            RenderTexture.active = null;
            Engine.ClearBackBuffer(0.1f, 0.1f, 0.1f, 1f);
            Engine.UpdateCanvases();
            Engine.RenderCanvasOverlays(0);
            Color32[] pixels = new Color32[Size * Size];
            Assert.IsTrue(Engine.ReadBackBuffer(0, 0, Size, Size, pixels));
            string result = Engine.CompareWithGolden(pixels, Size, Size, golden);
            if (result != "")
            {
                Directory.CreateDirectory(actualFolder);
                Engine.WritePixelsPNG(pixels, Size, Size, Path.Combine(actualFolder, golden));
            }
            Assert.AreEqual("", result, "actual frame in " + actualFolder);
        }

        [TestCase("plain", false, false, false, "atlas-plain.png")]
        [TestCase("bordered", true, false, false, "atlas-sliced.png")]
        [TestCase("padded", false, false, false, "atlas-padded.png")]
        [TestCase("plain", false, true, true, "atlas-flipped.png")]
        public void AnAtlasSpriteIsDrawnFromItsRecord(string sprite, bool sliced, bool flipH, bool flipV, string golden)
        {
            TestAtlasImage image = AtlasImage(sprite, new Vector2(48, 40));
            if (sliced)
                image.type = Image.Type.Sliced;
            image.Flip(flipH, flipV);
            FramesUntil(() => image.Sprite != null);
            Compare(golden);
        }

        [Test]
        public void AnAtlasButtonSwapsToItsPressedSprite()
        {
            TestAtlasImage image = AtlasImage("plain", new Vector2(40, 24));
            TestAtlasButton button = (TestAtlasButton)Engine.AddScriptComponent(image.gameObject, typeof(TestAtlasButton));
            button.targetGraphic = image;
            button.image = image;
            ColorBlock colors = button.colors;
            colors.pressedColor = new Color(1f, 0.6f, 0.6f, 1f);
            colors.fadeDuration = 0f;
            button.colors = colors;
            button.transition = UGUITransitionState.ColorTintAndSpriteSwap;
            button.PressedSpriteName = "bordered";
            button.SetAtlas(atlas);
            FramesUntil(() => image.Sprite != null && button.spriteState.pressedSprite != null);
            Compare("atlas-button-normal.png");

            PointerEventData press = new PointerEventData(null);
            press.button = PointerEventData.InputButton.Left;
            ExecuteEvents.Execute(button.gameObject, press, ExecuteEvents.pointerEnterHandler);
            ExecuteEvents.Execute(button.gameObject, press, ExecuteEvents.pointerDownHandler);
            Frames(1);
            Assert.AreSame(button.spriteState.pressedSprite, image.overrideSprite);
            Compare("atlas-button-pressed.png");

            ExecuteEvents.Execute(button.gameObject, press, ExecuteEvents.pointerUpHandler);
            Frames(1);
            Assert.IsNull(image.overrideSprite, "released, the button swaps its pressed sprite back");
        }
    }
}
