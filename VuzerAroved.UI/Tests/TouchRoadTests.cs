using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // A scripted touch presses a button through the standalone module: the pressed tint is
    // drawn by the canvas over the 64 x 64 back buffer, the release clicks once and the tint
    // fades back (references in Goldens, tolerance 2).
    [TestFixture]
    public class TouchRoadTests : UIFixture
    {
        const int kSize = 64;

        [TestFixtureSetUp]
        public void StartDevice()
        {
            LoadContentShaders();
        }

        [TearDown]
        public void RestoreScreen()
        {
            Engine.ClearTouches();
            Engine.EndInputFrame();
            Engine.SetCanvasScreenSize(1024, 768);
            EventSystem.current = null;
        }

        static void Step()
        {
            Engine.UpdateCanvases();
            Frame(0.125f);
            Engine.EndInputFrame();
            Engine.ClearTouches();
        }

        static void Compare(string golden)
        {
            CompareOverlays(kSize, golden);
        }

        [Test]
        public void ATouchPressesAButtonAndItsReleaseClicksOnce()
        {
            Engine.ClearTouches();
            Engine.EndInputFrame();
            Engine.SetScreenSize(kSize, kSize);
            Engine.SetCanvasScreenSize(kSize, kSize);
            Canvas canvas = MakeObject("canvas").AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            canvas.gameObject.AddComponent<GraphicRaycaster>();
            GameObject system = MakeObject("system");
            system.AddComponent<EventSystem>();
            system.AddComponent<StandaloneInputModule>().forceModuleActive = true;

            GameObject go = MakeObject("button", canvas.transform);
            go.AddComponent<CanvasRenderer>();
            Image image = go.AddComponent<Image>();
            Texture2D white = Keep(new Texture2D(4, 4, TextureFormat.RGBA32, false));
            Color32[] texels = new Color32[16];
            for (int i = 0; i < texels.Length; i++)
                texels[i] = new Color32(255, 255, 255, 255);
            white.SetPixels32(texels);
            white.Apply();
            image.sprite = Keep(Sprite.Create(white, new Rect(0, 0, 4, 4), new Vector2(0.5f, 0.5f)));
            image.rectTransform.sizeDelta = new Vector2(40, 24);
            image.color = new Color(0.2f, 0.6f, 1f, 1f);
            Button button = go.AddComponent<Button>();
            ColorBlock colors = button.colors;
            colors.pressedColor = new Color(0.5f, 0.5f, 0.5f, 1f);
            button.colors = colors;
            int clicks = 0;
            button.onClick.AddListener(() => clicks++);
            Step();

            Engine.AddTouch(0, 32, 32, (int)TouchPhase.Began, 1);
            Step();
            for (int i = 0; i < 2; i++)
            {
                Engine.AddTouch(0, 32, 32, (int)TouchPhase.Stationary, 1);
                Step();
            }
            NAssert.AreEqual(colors.pressedColor, image.canvasRenderer.GetColor(), "the pressed tint reached the renderer");
            Compare("button-pressed.png");

            Engine.AddTouch(0, 32, 32, (int)TouchPhase.Ended, 1);
            Step();
            for (int i = 0; i < 2; i++)
                Step();
            NAssert.AreEqual(1, clicks);
            NAssert.AreEqual(colors.highlightedColor, image.canvasRenderer.GetColor(), "released, the button keeps the selection");
            // A tap beside the button takes the selection away.
            Engine.AddTouch(1, 4, 4, (int)TouchPhase.Ended, 1);
            Step();
            for (int i = 0; i < 2; i++)
                Step();
            NAssert.AreEqual(1, clicks);
            NAssert.AreEqual(Color.white, image.canvasRenderer.GetColor(), "back to normal");
            Compare("button-normal.png");
        }
    }
}
