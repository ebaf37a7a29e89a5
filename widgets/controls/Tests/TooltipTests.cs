using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class TooltipTests : ControlFixture
    {
        UITooltip tooltip;
        UILabel label;

        // A tooltip without a camera of its own: a label 5 units in from its top-left corner
        // over a background, which makes the box 10 x 10.
        [SetUp]
        public void MakeTooltip()
        {
            GameObject go = Make("tooltip");
            go.SetActive(false);
            tooltip = Add<UITooltip>(go);
            label = Add<UILabel>(Child(go, "text"));
            label.cachedTransform.localPosition = new Vector3(5f, -5f, 0f);
            tooltip.text = label;
            tooltip.background = Add<UISprite>(Child(go, "background"));
            go.SetActive(true);
            Frames(1);
        }

        static void FrameAt60()
        {
            Engine.StepTimeFrames(1, 1.0 / 60.0);
            Engine.RunScriptFrames(1, 1f / 60f);
        }

        [Test]
        public void ATooltipFadesInAndSnapsOnAtThe38thFrame()
        {
            Assert.AreEqual(0f, label.alpha);
            UITooltip.ShowText("hello");
            Assert.IsTrue(UITooltip.isVisible);
            int frames = 0;
            while (label.alpha < 1f && frames < 100)
            {
                FrameAt60();
                ++frames;
            }
            Assert.AreEqual(38, frames, "each step covers a sixth of the way until less than 0.001 is left");
            Assert.AreEqual(Vector3.one, tooltip.transform.localScale);
        }

        [Test]
        public void AtTheRightScreenEdgeTheBoxEndsAtTheEdge()
        {
            Engine.SetMousePosition(ScreenWidth, 300f);
            Frames(1);
            UITooltip.ShowText("hello");
            Frames(60);
            Assert.AreEqual(10, tooltip.background.width);
            Assert.AreEqual(ScreenWidth * 0.5f - 10f, tooltip.transform.localPosition.x);
        }

        // A tooltip at the root, seen by a camera, given its text in the frame it wakes.
        [Test]
        public void ATextInTheWakingFramePlacesARootTooltipAtTheMouse()
        {
            Engine.SetMousePosition(ScreenOf(100f, 50f).x, ScreenOf(100f, 50f).y);
            Frames(1);
            Camera cam = MakeCamera();
            GameObject go = Make("root tooltip");
            UITooltip root = Add<UITooltip>(go);
            root.uiCamera = cam;
            UILabel rootLabel = Add<UILabel>(Child(go, "text"));
            root.text = rootLabel;
            Assert.AreSame(root, UITooltip.instance);
            Assert.IsNull(go.transform.parent);
            string[] errors = Errors(() => UITooltip.ShowText("hello"));
            CollectionAssert.IsEmpty(errors);
            Assert.IsTrue(UITooltip.isVisible);
            Frames(60);
            Assert.AreEqual(1f, rootLabel.alpha, 1e-4f, "faded in");
            Assert.AreEqual(100f, go.transform.localPosition.x, 1e-3f);
            Assert.AreEqual(50f, go.transform.localPosition.y, 1e-3f);
        }

        [Test]
        public void AnEmptyTextFadesTheTooltipOut()
        {
            UITooltip.ShowText("hello");
            Frames(60);
            UITooltip.ShowText("");
            Assert.IsFalse(UITooltip.isVisible, "at once");
            for (int i = 0; i < 38; ++i)
                FrameAt60();
            Assert.AreEqual(0f, label.alpha, 1e-4f, "out as fast as in");
        }
    }
}
