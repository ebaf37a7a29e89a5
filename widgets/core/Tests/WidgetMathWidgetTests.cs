using NUnit.Framework;
using VuzerAroved;

namespace WidgetsCoreTests
{
    [TestFixture]
    public class WidgetMathWidgetTests : WidgetFixture
    {
        [TestCase(UIWidget.Pivot.TopLeft, 0f, 1f)]
        [TestCase(UIWidget.Pivot.Center, 0.5f, 0.5f)]
        [TestCase(UIWidget.Pivot.BottomRight, 1f, 0f)]
        [TestCase(UIWidget.Pivot.Top, 0.5f, 1f)]
        [TestCase(UIWidget.Pivot.TopRight, 1f, 1f)]
        [TestCase(UIWidget.Pivot.Left, 0f, 0.5f)]
        [TestCase(UIWidget.Pivot.Right, 1f, 0.5f)]
        [TestCase(UIWidget.Pivot.BottomLeft, 0f, 0f)]
        [TestCase(UIWidget.Pivot.Bottom, 0.5f, 0f)]
        [TestCase((UIWidget.Pivot)9, 0f, 0f)]
        [TestCase((UIWidget.Pivot)(-1), 0f, 0f)]
        public void PivotsAndTheirOffsetsMapBothWays(UIWidget.Pivot pivot, float x, float y)
        {
            Assert.AreEqual(new Vector2(x, y), WidgetMath.GetPivotOffset(pivot));
            if ((int)pivot >= 0 && (int)pivot <= 8)
                Assert.AreEqual(pivot, WidgetMath.GetPivot(new Vector2(x, y)));
        }

        [Test]
        public void ACentredResizeByOnePixelChangesNothingAndByTwoMovesBothEdges()
        {
            TestQuad quad = Add<TestQuad>(Make("quad"));
            WidgetMath.ResizeWidget(quad, UIWidget.Pivot.Center, 101f, 100f);
            Assert.AreEqual(100, quad.width);
            WidgetMath.ResizeWidget(quad, UIWidget.Pivot.Center, 102f, 100f);
            Assert.AreEqual(102, quad.width);
            Assert.AreEqual(Vector3.zero, quad.cachedTransform.localPosition, "the centre stays");
        }

        [Test]
        public void AdjustingPastTheMinimumHoldsTheMovedEdgeBack()
        {
            TestQuad quad = Add<TestQuad>(Make("quad"));
            quad.pivot = UIWidget.Pivot.TopLeft;
            quad.SetDimensions(20, 20);
            quad.cachedTransform.localPosition = Vector3.zero;
            WidgetMath.AdjustWidget(quad, 10f, 0f, 0f, 0f, 14, 2);
            Assert.AreEqual(14, quad.width);
            Assert.AreEqual(6f, quad.cachedTransform.localPosition.x, "the left edge moves by 6, the right one stays");
        }

        [Test]
        public void MoveRectMovesByWholePixelsAndShiftsTheAnchors()
        {
            UIPanel panel = MakePanel("panel");
            TestQuad target = MakeQuad(panel, MakeMaterial("Test/A"), 1);
            TestQuad quad = MakeQuad(panel, target.material, 2);
            quad.SetAnchor(target.gameObject, 0, 0, 0, 0);
            WidgetMath.MoveRect(quad, 2.5f, -1.4f);
            Assert.AreEqual(new[] { 3, 3, -1, -1 }, new[] { quad.leftAnchor.absolute, quad.rightAnchor.absolute, quad.bottomAnchor.absolute, quad.topAnchor.absolute });
            Assert.AreEqual(new Vector3(3f, -1f, 0f), quad.cachedTransform.localPosition);
        }

        [Test]
        public void RelativeBoundsTakeAClippingPanelsRegionInsteadOfItsWidgets()
        {
            GameObject root = Make("root");
            TestQuad outside = Add<TestQuad>(Child(root, "outside"));
            outside.SetDimensions(10, 10);
            outside.cachedTransform.localPosition = new Vector3(-100f, 0f, 0f);
            GameObject clipped = Child(root, "clipped");
            UIPanel panel = Add<UIPanel>(clipped);
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(0f, 0f, 40f, 20f);
            TestQuad hidden = Add<TestQuad>(Child(clipped, "hidden"));
            hidden.SetDimensions(400, 10);
            Bounds b = WidgetMath.CalculateRelativeWidgetBounds(root.transform);
            Assert.AreEqual(-105f, b.min.x);
            Assert.AreEqual(20f, b.max.x, "the region, not the wide widget inside it");
            Assert.AreEqual(new Bounds(Vector3.zero, Vector3.zero), WidgetMath.CalculateRelativeWidgetBounds(null));
        }
    }
}
