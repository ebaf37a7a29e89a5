using System.Collections.Generic;
using AppMovie;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppCaptureTests
{
    // The capture screen's pictures, drawn by one orthographic camera over the whole 1280 x 720
    // view into a 128 x 72 target, read back and compared with the PNGs of Goldens (llvmpipe,
    // tolerance 2): the live view of the file camera's scene, the onion skin at 0.25 over it,
    // three guide lines in their dashes, the focus indicator, and the view turned for the other
    // landscape.
    [TestFixture]
    public class RenderedCaptureTests : CaptureFixture
    {
        const int Width = 128, Height = 72;
        Camera look;
        Material white;

        [SetUp]
        public void Draw()
        {
            Engine.EnsureScriptAsset(typeof(UIPanel));
            Engine.EnsureScriptAsset(typeof(FocusFeedback));
            Add<UIPanel>(screen);
            Shader widgets = Engine.LoadedShader("Widget Colored");
            controller.cameraView.shader = widgets;
            controller.onionSkinView.shader = widgets;
            controller.onionSkinView.depth = 1;
            look = new GameObject("look").AddComponent<Camera>();
            look.transform.parent = screen.transform;
            look.orthographic = true;
            look.orthographicSize = RenderedCameraController.SnapshotHeight / 2f;
            look.transform.position = new Vector3(0f, 0f, -10f);
            look.nearClipPlane = 0.1f;
            look.farClipPlane = 100f;
            look.enabled = false;
            white = new Material(widgets);
            Texture2D texture = new Texture2D(2, 2, TextureFormat.ARGB32, false);
            texture.SetPixels32(new[] { new Color32(255, 255, 255, 255), new Color32(255, 255, 255, 255), new Color32(255, 255, 255, 255), new Color32(255, 255, 255, 255) });
            texture.Apply();
            white.mainTexture = texture;
        }

        [TearDown]
        public void ForgetDrawing()
        {
            Object.DestroyImmediate(white.mainTexture);
            Object.DestroyImmediate(white);
            List<UIDrawCall> calls = new List<UIDrawCall>();
            foreach (UIDrawCall dc in UIDrawCall.activeList)
                calls.Add(dc);
            foreach (UIDrawCall dc in UIDrawCall.inactiveList)
                calls.Add(dc);
            UIDrawCall.ReleaseAll();
            foreach (UIDrawCall dc in calls)
                if (dc != null)
                    Engine.DestroyImmediate(dc.gameObject.GetInstanceID());
        }

        // The engine host's camera reports 270 degrees (it has no view): `look` turns with it and
        // sees the view as a device in the default landscape shows it.
        void LookAsTheDevice()
        {
            look.transform.rotation = RenderedCameraController.ViewRotation(Quaternion.identity, controller.VideoRotationAngle);
        }

        string Compare(string golden)
        {
            look.clearFlags = CameraClearFlags.SolidColor;
            look.backgroundColor = new Color(0.1f, 0.1f, 0.1f, 1f);
            Color32[] pixels = Engine.RenderAndReadBack(look, Width, Height);
            return Engine.CompareDrawnWithGolden(pixels, Width, Height, golden);
        }

        [Test]
        public void TheLiveViewShowsTheCamerasSceneUpright()
        {
            UntilReady();
            Frame(true);
            LookAsTheDevice();
            Assert.AreEqual("", Compare("CaptureLiveView.png"));
        }

        [Test]
        public void TheOnionSkinAtAQuarterLiesOverTheView()
        {
            MovieWithShotFrames(2);
            controller.InitOpacity();
            controller.OnOpacityChanged(0.25f);
            UntilReady();
            RunUntil(() => controller.IsOnionSkinReady, "the onion skin is loaded", false);
            Frame(true);
            LookAsTheDevice();
            Assert.AreEqual("", Compare("CaptureOnionSkin.png"));
        }

        [Test]
        public void ThreeGuideLinesShowTheirDashes()
        {
            MovieWithShotFrames(1);
            SplineManager lines = MakeManager();
            // The dashes alone: the view would be drawn over them by this one camera.
            controller.cameraView.gameObject.SetActive(false);
            Frame(true);
            // One line per speed in colours 1, 2 and 3, each a row of 40 points about 15 units apart;
            // the last lies on the other side of the origin, where its dashes face the other way.
            for (int speed = 0; speed < 3; ++speed)
            {
                lines.CurrentColor = speed + 1;
                lines.Speed = speed;
                lines.minVertexDistance = 10f;
                lines.lineWidth = new Vector2(12f, 12f);
                Vector3 start = new Vector3(-300f, 200f - 200f * speed, 0f);
                lines.StartDraw(start);
                for (int i = 1; i < 39; ++i)
                    lines.Draw(start + new Vector3(15f * i, 3f * i, 0f));
                lines.StopDrawing(start + new Vector3(15f * 39, 3f * 39, 0f));
            }
            Frame(false);
            Assert.AreEqual("", Compare("CaptureGuideLines.png"));
        }

        [Test]
        public void TheFocusIndicatorLandsWhereTheViewWasTapped()
        {
            controller.cameraView.gameObject.SetActive(false);
            GameObject indicator = new GameObject("indicator");
            indicator.transform.parent = screen.transform;
            Add<FocusFeedback>(indicator);
            UITexture mark = Add<UITexture>(new GameObject("mark"));
            mark.transform.parent = indicator.transform;
            mark.material = white;
            mark.color = new Color(1f, 0.78f, 0.2f, 1f);
            mark.SetDimensions(120, 120);
            mark.depth = 5;
            indicator.GetComponent<FocusFeedback>().AnimateAt(new Vector3(320f, 180f, 0f), false);
            Frame(false);
            Frame(false);
            Assert.AreEqual("", Compare("CaptureFocusIndicator.png"));
        }

        // What the view's per-frame turn makes of a camera at 180 degrees.
        [Test]
        public void TheViewTurnedForTheOtherLandscapeStaysUpright()
        {
            UntilReady();
            Frame(true);
            controller.enabled = false;
            controller.cameraView.transform.rotation = RenderedCameraController.ViewRotation(Quaternion.identity, 180);
            Frame(true);
            Assert.AreEqual("", Compare("CaptureOtherLandscape.png"));
        }
    }
}
