using NUnit.Framework;
using VuzerAroved;

namespace WidgetsCoreTests
{
    [TestFixture]
    public class UIRectTests : WidgetFixture
    {
        [TestCase(10f, -3f, 3f, 1f, 3)]
        [TestCase(1f, -3f, 3f, 0f, 1)]
        [TestCase(10f, -2f, 3f, 0.5f, -2)]
        public void SetToNearestPicksTheSmallestOffsetTiesToTheLater(float a0, float a1, float a2, float relative, int absolute)
        {
            AnchorPoint ap = new AnchorPoint();
            ap.SetToNearest(a0, a1, a2);
            Assert.AreEqual(relative, ap.relative);
            Assert.AreEqual(absolute, ap.absolute);
        }

        [Test]
        public void SetHorizontalReBasesOnTheTargetsSides()
        {
            UIPanel panel = MakePanel("panel");
            TestQuad target = MakeQuad(panel, MakeMaterial("Test/A"), 1);
            target.width = 200;
            TestQuad quad = MakeQuad(panel, target.material, 2);
            quad.leftAnchor.target = target.cachedTransform;
            quad.leftAnchor.relative = 1f;
            quad.ResetAnchors();
            quad.leftAnchor.SetHorizontal(panel.cachedTransform, 90f);
            Assert.AreEqual(-10, quad.leftAnchor.absolute);
            Assert.AreEqual(1f, quad.leftAnchor.relative, "relative is kept");
        }

        [Test]
        public void ATargetUpdatedLaterInTheFrameIsUpdatedFirst()
        {
            UIPanel panel = MakePanel("panel");
            Material atlas = MakeMaterial("Test/A");
            TestQuad follower = MakeQuad(panel, atlas, 1);
            TestQuad middle = MakeQuad(panel, atlas, 2);
            TestQuad target = MakeQuad(panel, atlas, 3);
            middle.SetAnchor(target.gameObject, 0, 0, 0, 0);
            follower.SetAnchor(middle.gameObject, 5, 5, -5, -5);
            Frames(1);
            target.SetDimensions(300, 100);
            Frames(1);
            Assert.AreEqual(300, middle.width);
            Assert.AreEqual(290, follower.width, "the chain settles within one frame");
        }

        [Test]
        public void WhenEnabledAnchorsApplyOnceAfterEachEnable()
        {
            UIPanel panel = MakePanel("panel");
            Material atlas = MakeMaterial("Test/A");
            TestQuad target = MakeQuad(panel, atlas, 1);
            TestQuad quad = MakeQuad(panel, atlas, 2);
            quad.updateMode = UIRect.AnchorUpdate.WhenEnabled;
            quad.SetAnchor(target.gameObject, 0, 0, 0, 0);
            Frames(2);
            target.SetDimensions(250, 100);
            Frames(1);
            Assert.AreEqual(100, quad.width, "the target's change is not followed");
            quad.enabled = false;
            quad.enabled = true;
            Frames(1);
            Assert.AreEqual(250, quad.width);
        }

        [Test]
        public void AnAnchorCycleAppliesEachMemberOncePerFrame()
        {
            UIPanel panel = MakePanel("panel");
            Material atlas = MakeMaterial("Test/A");
            TestQuad a = MakeQuad(panel, atlas, 1);
            TestQuad b = MakeQuad(panel, atlas, 2);
            a.SetAnchor(b.gameObject, 1, 1, -1, -1);
            b.SetAnchor(a.gameObject, 1, 1, -1, -1);
            Frames(1);
            Assert.AreEqual(Time.frameCount, a.lastUpdateFrame);
            Assert.AreEqual(Time.frameCount, b.lastUpdateFrame);
            Assert.GreaterOrEqual(a.width, 2, "shrunk but held at the minimum, without recursion");
        }
    }
}
