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
