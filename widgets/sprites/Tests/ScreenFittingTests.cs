using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsSpritesTests
{
    public class Plate : UIWidget
    {
    }

    [TestFixture]
    public class ScreenFittingTests
    {
        readonly List<GameObject> made = new List<GameObject>();

        [TestFixtureSetUp]
        public void StartScreen()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
        }

        [SetUp]
        public void SetScreen()
        {
            Engine.SetScreenSize(1024, 768);
        }

        [TearDown]
        public void DestroyMade()
        {
            foreach (GameObject go in made)
                if (go != null)
                    Engine.DestroyImmediate(go.GetInstanceID());
            made.Clear();
            foreach (UIRoot root in UIRoot.list.ToArray())
                if (root != null)
                    Engine.DestroyImmediate(root.gameObject.GetInstanceID());
            Engine.SetScreenSize(1024, 768);
            Frame();
        }

        GameObject Make(string name)
        {
            GameObject go = Engine.CreateGameObject(name);
            made.Add(go);
            return go;
        }

        static void Frame()
        {
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
        }

        Camera PixelCamera()
        {
            Camera cam = Make("camera").AddComponent<Camera>();
            cam.orthographic = true;
            cam.orthographicSize = 384f;
            cam.transform.position = new Vector3(0f, 0f, -10f);
            cam.gameObject.AddComponent<UICamera>();
            return cam;
        }

        [Test]
        public void AnAnchorOnACameraGoesToTheCornerOfItsView()
        {
            Camera cam = PixelCamera();
            UIAnchor anchor = (UIAnchor)Engine.AddScriptComponent(Make("anchored"), typeof(UIAnchor));
            anchor.uiCamera = cam;
            anchor.side = UIAnchor.Side.TopRight;
            Frame();
            Vector3 pos = anchor.transform.position;
            Assert.AreEqual(512f, pos.x, 1e-3f);
            Assert.AreEqual(384f, pos.y, 1e-3f);
            Assert.AreEqual(0f, pos.z, 1e-3f);
            Assert.IsFalse(anchor.enabled, "a run-once anchor switches itself off");

            anchor.transform.position = Vector3.zero;
            Engine.SetScreenSize(768, 1024);
            Frame();
            Rect view = cam.pixelRect;
            Vector3 corner = cam.ScreenToWorldPoint(new Vector3(view.xMax, view.yMax, 10f));
            Assert.AreEqual(corner.x, anchor.transform.position.x, 1e-3f, "the screen change re-anchors it once");
            Assert.AreEqual(corner.y, anchor.transform.position.y, 1e-3f);
        }

        [TestCase(UIAnchor.Side.BottomLeft, -60f, -40f)]
        [TestCase(UIAnchor.Side.Top, 0f, 40f)]
        [TestCase(UIAnchor.Side.Right, 60f, 0f)]
        [TestCase(UIAnchor.Side.Center, 0f, 0f)]
        public void AnAnchorOnAWidgetTakesItsSides(UIAnchor.Side side, float x, float y)
        {
            GameObject container = Make("container");
            Plate plate = (Plate)Engine.AddScriptComponent(container, typeof(Plate));
            plate.SetDimensions(120, 80);
            UIAnchor anchor = (UIAnchor)Engine.AddScriptComponent(Make("anchored"), typeof(UIAnchor));
            anchor.container = container;
            anchor.side = side;
            anchor.pixelOffset = new Vector2(1f, 0f);
            anchor.relativeOffset = new Vector2(0f, 0.25f);
            Frame();
            Assert.AreEqual(new Vector3(x + 1f, y + 20f, 0f), anchor.transform.position);
        }

        [TestCase(UIStretch.Style.FitKeepingRatio, 1200f, 900f)]
        [TestCase(UIStretch.Style.FillKeepingRatio, 1600f, 1200f)]
        [TestCase(UIStretch.Style.Horizontal, 800f, 1f)]
        [TestCase(UIStretch.Style.ByHeight, 450f, 450f)]
        [TestCase((UIStretch.Style)9, 800f, 450f)]
        public void AStretchSizesAgainstItsContainer(UIStretch.Style style, float width, float height)
        {
            GameObject container = Make("container");
            Plate plate = (Plate)Engine.AddScriptComponent(container, typeof(Plate));
            plate.SetDimensions(1600, 900);
            UIStretch stretch = (UIStretch)Engine.AddScriptComponent(Make("stretched"), typeof(UIStretch));
            stretch.container = container;
            stretch.style = style;
            stretch.initialSize = new Vector2(4f, 3f);
            stretch.relativeSize = new Vector2(0.5f, 0.5f);
            Frame();
            Assert.AreEqual(new Vector3(width, height, 1f), stretch.transform.localScale);
        }

        [Test]
        public void AStretchedWidgetTakesTheSizeLessItsPadding()
        {
            GameObject container = Make("container");
            Plate plate = (Plate)Engine.AddScriptComponent(container, typeof(Plate));
            plate.SetDimensions(300, 200);
            GameObject stretched = Make("stretched");
            Plate inner = (Plate)Engine.AddScriptComponent(stretched, typeof(Plate));
            UIStretch stretch = (UIStretch)Engine.AddScriptComponent(stretched, typeof(UIStretch));
            stretch.container = container;
            stretch.style = UIStretch.Style.Both;
            stretch.borderPadding = new Vector2(20f, 10f);
            Frame();
            Assert.AreEqual(new[] { 280, 190 }, new[] { inner.width, inner.height });
            Assert.AreEqual(Vector3.one, stretched.transform.localScale);
        }

        // The tag is one the build defines (build.json's tags); an undefined one would throw.
        [Test]
        public void ASnapshotPointTagsItsObjectAtStart()
        {
            Engine.DefineTag(20000, WidgetSpritesTexts.SnapshotTag);
            UISnapshotPoint point = Make("snapshot").AddComponent<UISnapshotPoint>();
            Assert.AreEqual("Untagged", point.tag);
            Frame();
            Assert.AreEqual("SnapshotPoint", point.tag);
            Assert.AreEqual(new object[] { true, -100f, 100f, 35, 30f },
                            new object[] { point.orthographic, point.nearClip, point.farClip, point.fieldOfView, point.orthographicSize });
        }
    }
}
