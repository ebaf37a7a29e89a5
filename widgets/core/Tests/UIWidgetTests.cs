using NUnit.Framework;
using VuzerAroved;

namespace WidgetsCoreTests
{
    [TestFixture]
    public class UIWidgetTests : WidgetFixture
    {
        [Test]
        public void RaycastDepthWeighsThePanelDepthAThousandTimes()
        {
            UIPanel panel = MakePanel("panel");
            panel.depth = 2;
            TestQuad quad = MakeQuad(panel, MakeMaterial("Test/A"), 7);
            Frames(1);
            Assert.AreEqual(2007, quad.raycastDepth);
        }

        [TestCase(3, 102)]
        [TestCase(1, 100)]
        [TestCase(-3, 96)]
        public void ACentredWidgetAnchoredOnBothSidesGrowsByEvenSteps(int grow, int expected)
        {
            UIPanel panel = MakePanel("panel");
            TestQuad target = MakeQuad(panel, MakeMaterial("Test/A"), 1);
            target.width = 300;
            TestQuad quad = MakeQuad(panel, target.material, 2);
            quad.leftAnchor.target = target.cachedTransform;
            quad.rightAnchor.target = target.cachedTransform;
            quad.leftAnchor.relative = 0.5f;
            quad.rightAnchor.relative = 0.5f;
            quad.leftAnchor.absolute = -50;
            quad.rightAnchor.absolute = 50;
            quad.ResetAnchors();
            Frames(1);
            Assert.AreEqual(100, quad.width);
            quad.width = 100 + grow;
            Assert.AreEqual(expected, quad.width);
            Assert.AreEqual(-expected / 2, quad.leftAnchor.absolute, "the anchors are re-based");
            Frames(1);
            Assert.AreEqual(expected, quad.width, "and hold the size");
        }

        [Test]
        public void AWidgetAnchoredInsideATargetKeepsItsMargin()
        {
            UIPanel panel = MakePanel("panel");
            TestQuad target = MakeQuad(panel, MakeMaterial("Test/A"), 1);
            TestQuad inner = MakeQuad(panel, target.material, 2);
            inner.SetAnchor(target.gameObject, 10, 10, -10, -10);
            Frames(1);
            Assert.AreEqual(new[] { 80, 80 }, new[] { inner.width, inner.height });
            target.width = 200;
            Frames(1);
            Assert.AreEqual(180, inner.width);
        }

        [TestCase(UIWidget.AspectRatioSource.FromWidth, 4f, 200, 50, 4f)]
        [TestCase(UIWidget.AspectRatioSource.Free, 4f, 200, 100, 2f)]
        [TestCase(UIWidget.AspectRatioSource.FromHeight, 0.5f, 50, 100, 0.5f)]
        [TestCase(UIWidget.AspectRatioSource.FromWidth, 0f, 200, 100, 0f)]
        public void SetDimensionsFollowsTheAspectRule(UIWidget.AspectRatioSource source, float ratio,
                                                      int width, int height, float finalRatio)
        {
            TestQuad quad = Add<TestQuad>(Make("quad"));
            quad.aspectRatioSource = source;
            quad.aspectRatio = ratio;
            quad.SetDimensions(200, 100);
            Assert.AreEqual(new[] { width, height }, new[] { quad.width, quad.height });
            Assert.AreEqual(finalRatio, quad.aspectRatio);
        }

        [Test]
        public void ChangingThePivotKeepsTheDrawingInPlace()
        {
            TestQuad quad = Add<TestQuad>(Make("quad"));
            quad.SetDimensions(100, 50);
            quad.pivot = UIWidget.Pivot.BottomLeft;
            Assert.AreEqual(new Vector3(-50f, -25f, 0f), quad.cachedTransform.localPosition);
            Assert.AreEqual(new Vector3(-50f, -25f, 0f), quad.worldCorners[0]);
        }

        [Test]
        public void OnlyAnAlphaChangeInvalidatesTheChildren()
        {
            UIPanel panel = MakePanel("panel");
            TestQuad parent = MakeQuad(panel, MakeMaterial("Test/A"), 1);
            TestQuad child = Add<TestQuad>(Child(parent.gameObject, "child"));
            child.material = parent.material;
            Frames(1);
            Assert.IsFalse(child.changed);
            parent.color = new Color(0f, 1f, 0f, 1f);
            Assert.IsFalse(child.changed, "an RGB change stays with the widget");
            parent.color = new Color(0f, 1f, 0f, 0.5f);
            Assert.IsTrue(child.changed);
        }

        [Test]
        public void SetRectPlacesThePivotAndRaisesSmallSizes()
        {
            TestQuad quad = Add<TestQuad>(Make("quad"));
            quad.SetRect(10f, 20f, 41f, 31f);
            Assert.AreEqual(new Vector3(31f, 36f, 0f), quad.cachedTransform.localPosition, "30.5 and 35.5 floored after adding a half");
            Assert.AreEqual(new[] { 40, 30 }, new[] { quad.width, quad.height }, "a centred widget keeps even sizes");
            quad.SetRect(0f, 0f, 1f, 1f);
            Assert.AreEqual(new[] { 2, 2 }, new[] { quad.width, quad.height });
        }

        [Test]
        public void SortingPutsLowerDepthsThenMaterialsFirst()
        {
            Material a = MakeMaterial("Test/A");
            Material b = MakeMaterial("Test/B");
            TestQuad withA = Add<TestQuad>(Make("a"));
            withA.material = a;
            TestQuad withB = Add<TestQuad>(Make("b"));
            withB.material = b;
            TestQuad without = Add<TestQuad>(Make("none"));
            TestQuad deeper = Add<TestQuad>(Make("deeper"));
            deeper.depth = -1;
            int lowerId = (a.GetInstanceID() < b.GetInstanceID()) ? -1 : 1;
            Assert.AreEqual(lowerId, UIWidget.PanelCompareFunc(withA, withB));
            Assert.AreEqual(-1, UIWidget.PanelCompareFunc(withA, without), "the one with a material first");
            Assert.AreEqual(1, UIWidget.PanelCompareFunc(without, withB));
            Assert.AreEqual(0, UIWidget.PanelCompareFunc(withA, withA));
            Assert.AreEqual(-1, UIWidget.PanelCompareFunc(deeper, withA));
        }
    }
}
