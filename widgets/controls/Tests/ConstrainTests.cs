using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class ConstrainTests : ControlFixture
    {
        UIPanel panel;
        Transform content;

        // Content from x -120 to 100 in a 300 x 200 region offset by 50 (x -100 to 200) with
        // soft edges of 4: +24 brings it inside.
        [SetUp]
        public void MakePanel()
        {
            GameObject go = Make("panel");
            panel = Add<UIPanel>(go);
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(0f, 0f, 300f, 200f);
            panel.clipSoftness = new Vector2(4f, 4f);
            panel.clipOffset = new Vector2(50f, 0f);
            content = Child(go, "content").transform;
            MakeWidget(content.gameObject, "w", 220, 100).cachedTransform.localPosition = new Vector3(-10f, 0f, 0f);
        }

        [Test]
        public void AnImmediateConstraintMovesTheTargetAndStopsItsSpring()
        {
            SpringPosition spring = SpringPosition.Begin(content.gameObject, new Vector3(500f, 0f, 0f), 10f);
            Assert.IsTrue(panel.ConstrainTargetToBounds(content, true));
            Assert.AreEqual(new Vector3(24f, 0f, 0f), content.localPosition);
            Assert.IsFalse(spring.enabled);
            Assert.IsFalse(panel.ConstrainTargetToBounds(content, true), "inside now");
        }

        [Test]
        public void ASoftConstraintSpringsOnWhileTheGameIsPaused()
        {
            Assert.IsTrue(panel.ConstrainTargetToBounds(content, false));
            SpringPosition spring = content.GetComponent<SpringPosition>();
            Assert.AreEqual(13f, spring.strength);
            Assert.AreEqual(new Vector3(24f, 0f, 0f), spring.target);
            Assert.IsTrue(spring.ignoreTimeScale);
            Assert.IsFalse(spring.worldSpace);
            float scale = Time.timeScale;
            Time.timeScale = 0f;
            try
            {
                Frames(200);
            }
            finally
            {
                Time.timeScale = scale;
            }
            Assert.AreEqual(24f, content.localPosition.x);
        }

        [Test]
        public void ASpringThatUpdatesItsScrollViewRefreshesTheBars()
        {
            UIScrollView view = Add<UIScrollView>(panel.gameObject);
            ProbeScrollBar bar = Add<ProbeScrollBar>(Make("bar"));
            bar.foregroundWidget = MakeWidget(bar.gameObject, "fg", 300, 10);
            view.horizontalBar = bar;
            bar.barSize = 0.5f;
            SpringPosition spring = SpringPosition.Begin(content.gameObject, new Vector3(24f, 0f, 0f), 10f);
            spring.updateScrollView = true;
            Frames(1);
            Assert.AreEqual(1f, bar.barSize, 0.01f, "the content fits: the bar is all but whole");
        }
    }
}
