using System.Linq;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsCoreTests
{
    [TestFixture]
    public class UIPanelTests : WidgetFixture
    {
        UIPanel PanelWithCalls(string name, int depth, int calls)
        {
            UIPanel panel = MakePanel(name);
            panel.depth = depth;
            for (int i = 0; i < calls; ++i)
                MakeQuad(panel, MakeMaterial("Test/" + name + i), i);
            return panel;
        }

        [Test]
        public void SequentialPanelsNumberTheirQueuesOneAfterAnother()
        {
            UIPanel first = PanelWithCalls("first", 0, 3);
            UIPanel second = PanelWithCalls("second", 1, 2);
            Frames(1);
            Assert.AreEqual(new[] { 3000, 3001, 3002 }, Queues(first));
            Assert.AreEqual(new[] { 3003, 3004 }, Queues(second));
        }

        [Test]
        public void OwnBaseAndFixedPanelsMoveTheRunningQueue()
        {
            UIPanel own = PanelWithCalls("own", 0, 2);
            own.queueMode = UIPanel.RenderQueue.OwnBase;
            own.baseRenderQueue = 4000;
            UIPanel after = PanelWithCalls("after", 1, 1);
            Frames(1);
            Assert.AreEqual(new[] { 4000, 4001 }, Queues(own));
            Assert.AreEqual(new[] { 4002 }, Queues(after));

            own.queueMode = UIPanel.RenderQueue.Fixed;
            own.baseRenderQueue = 3500;
            Frames(1);
            Assert.AreEqual(new[] { 3500, 3500 }, Queues(own));
            Assert.AreEqual(new[] { 3501 }, Queues(after));
        }

        [TestCase(new[] { 0, 1, 0 }, 3)]
        [TestCase(new[] { 0, 0, 1 }, 2)]
        [TestCase(new[] { 1, 1, 1 }, 1)]
        public void ADrawCallStartsWhereTheMaterialChangesBetweenDepths(int[] materials, int expectedCalls)
        {
            Material[] atlases = { MakeMaterial("Test/A"), MakeMaterial("Test/B") };
            UIPanel panel = MakePanel("panel");
            for (int i = 0; i < materials.Length; ++i)
                MakeQuad(panel, atlases[materials[i]], i + 1);
            Frames(1);
            Assert.AreEqual(expectedCalls, panel.drawCalls.Count);
            Assert.AreEqual(materials.Length * 4, panel.drawCalls.Sum(dc => dc.triangles * 2));
        }

        [Test]
        public void OnlyAChangedWidgetIsRefilledAndAMovedOneOnlyReTransformed()
        {
            Material atlas = MakeMaterial("Test/A");
            UIPanel panel = MakePanel("panel");
            TestQuad moving = MakeQuad(panel, atlas, 1);
            TestQuad still = MakeQuad(panel, atlas, 2);
            Frames(1);
            int movingFills = moving.fills, stillFills = still.fills;
            moving.cachedTransform.localPosition = new Vector3(0.01f, 0f, 0f);
            Frames(1);
            Assert.AreEqual(movingFills, moving.fills, "a move re-transforms without refilling");
            Assert.AreEqual(0.01f - 50f, moving.geometry.panelVertices[0].x, 1e-4f);
            moving.color = Color.red;
            Frames(1);
            Assert.AreEqual(movingFills + 1, moving.fills);
            Assert.AreEqual(stillFills, still.fills);
            Assert.AreEqual(1, panel.drawCalls.Count);
        }

        [Test]
        public void AMoveBelowATenthOfAThousandthIsNotAMove()
        {
            UIPanel panel = MakePanel("panel");
            TestQuad quad = MakeQuad(panel, MakeMaterial("Test/A"), 1);
            // The second frame's move check records the corners the start left unrecorded.
            Frames(2);
            quad.cachedTransform.localPosition = new Vector3(0.0005f, 0f, 0f);
            Frames(1);
            Assert.AreEqual(-50f, quad.geometry.panelVertices[0].x, "not re-transformed");
        }

        [Test]
        public void AlphaMultipliesDownThePanelsAndWidgets()
        {
            UIPanel panel = MakePanel("panel");
            panel.alpha = 0.5f;
            TestQuad quad = MakeQuad(panel, MakeMaterial("Test/A"), 1);
            quad.alpha = 0.5f;
            Frames(1);
            Assert.AreEqual(0.25f, quad.finalAlpha);
            panel.alpha = 0f;
            Frames(1);
            Assert.IsFalse(quad.isVisible);
            Assert.AreEqual(0, panel.drawCalls.Count, "an invisible widget is not batched");
        }

        // A change of alpha reaches the widgets at once, before any frame: each final alpha is the
        // hierarchy's product, or 0 once that product is at the visibility threshold or below.
        [TestCase(0.5f, 0.5f, 0.25f, true)]
        [TestCase(1f, 0.25f, 0.25f, true)]
        [TestCase(0.001f, 1f, 0f, false)]
        [TestCase(0f, 1f, 0f, false)]
        public void AlphaChangeReachesTheWidgetsAtOnce(float panelAlpha, float widgetAlpha, float expected, bool visibleByAlpha)
        {
            UIPanel panel = MakePanel("panel");
            TestQuad quad = MakeQuad(panel, MakeMaterial("Test/A"), 1);
            Frames(1);
            quad.alpha = widgetAlpha;
            panel.alpha = panelAlpha;
            Assert.AreEqual(expected, quad.finalAlpha);
            Assert.AreEqual(visibleByAlpha, quad.visibleByAlpha);
            Frames(1);
            Assert.AreEqual(expected, quad.finalAlpha);
            Assert.AreEqual(visibleByAlpha, quad.isVisible);
        }

        [Test]
        public void RemovingTheLowestDepthOfACallForcesARebuild()
        {
            Material atlas = MakeMaterial("Test/A");
            UIPanel panel = MakePanel("panel");
            TestQuad low = MakeQuad(panel, atlas, 1);
            MakeQuad(panel, atlas, 2);
            TestQuad high = MakeQuad(panel, atlas, 3);
            Frames(1);
            UIDrawCall dc = panel.drawCalls[0];
            Assert.AreEqual(new[] { 1, 3 }, new[] { dc.minDepth, dc.maxDepth });
            high.enabled = false;
            Assert.IsTrue(panel.rebuildAll);
            Frames(1);
            low.enabled = false;
            Assert.IsTrue(panel.rebuildAll);
            Frames(1);
            Assert.AreEqual(4, panel.drawCalls[0].triangles * 2);
        }

        [Test]
        public void ClipRegionMovesWithTheOffsetAndCullsByOverlap()
        {
            UIPanel panel = MakePanel("clipper");
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(0f, 0f, 300f, 200f);
            int moved = 0;
            panel.clipMovedCallback = p => ++moved;
            panel.clipOffset = new Vector2(50f, 0f);
            Assert.AreEqual(new Vector4(50f, 0f, 300f, 200f), panel.finalClipRegion);
            panel.UpdateTransformMatrix();
            Assert.AreEqual(new Vector2(-100f, -100f), panel.clipMin);
            Assert.AreEqual(new Vector2(200f, 100f), panel.clipMax);
            Assert.IsTrue(panel.IsVisible(new Vector3(195f, 0f), new Vector3(195f, 10f), new Vector3(260f, 10f), new Vector3(260f, 0f)));
            Assert.IsFalse(panel.IsVisible(new Vector3(201f, 0f), new Vector3(201f, 10f), new Vector3(260f, 10f), new Vector3(260f, 0f)));
            Assert.AreEqual(1, moved);
            panel.clipOffset = new Vector2(50.0005f, 0f);
            Assert.AreEqual(1, moved, "a change within 0.001 changes nothing");
            panel.clipOffset = new Vector2(50.01f, 0f);
            Assert.AreEqual(2, moved);
        }

        [Test]
        public void ContentIsConstrainedInsideTheSoftEdges()
        {
            UIPanel panel = MakePanel("clipper");
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(0f, 0f, 300f, 200f);
            panel.clipOffset = new Vector2(50f, 0f);
            Vector3 offset = panel.CalculateConstrainOffset(new Vector2(-120f, -50f), new Vector2(100f, 50f));
            Assert.AreEqual(24f, offset.x, "from -120 to the soft edge at -96");
            Assert.AreEqual(0f, offset.y);
        }

        [Test]
        public void SetRectGivesAWholeEvenRegion()
        {
            UIPanel panel = MakePanel("clipper");
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.SetRect(10.4f, 20.6f, 301f, 99f);
            Assert.AreEqual(new Vector4(10f, 21f, 300f, 98f), panel.baseClipRegion);
            panel.SetRect(0f, 0f, 1f, 0f);
            Assert.AreEqual(new Vector4(0f, 0f, 2f, 2f), panel.baseClipRegion, "small sizes are raised to 2");
        }

        [Test]
        public void OffTableClippingValuesCullUnclipped()
        {
            UIPanel panel = MakePanel("odd");
            panel.clipping = (UIPanel.Clipping)1;
            panel.baseClipRegion = new Vector4(0f, 0f, 100f, 100f);
            Assert.IsFalse(panel.hasClipping);
            Assert.AreEqual(0, panel.clipCount);
            Assert.IsFalse(panel.IsVisible(new Vector3(80f, 0f)));
            Assert.IsTrue(panel.IsVisible(new Vector3(20f, 0f)));
        }

        [Test]
        public void ClipCountCountsTheSoftClippingPanelsAbove()
        {
            UIPanel outer = MakePanel("outer");
            outer.clipping = UIPanel.Clipping.SoftClip;
            UIPanel middle = Add<UIPanel>(Child(outer.gameObject, "middle"));
            middle.clipping = UIPanel.Clipping.ConstrainOnly;
            UIPanel inner = Add<UIPanel>(Child(middle.gameObject, "inner"));
            inner.clipping = UIPanel.Clipping.SoftClip;
            Frames(1);
            Assert.AreSame(middle, inner.parentPanel);
            Assert.AreEqual(2, inner.clipCount);
            Assert.AreEqual(1, middle.clipCount);
            Assert.IsTrue(middle.hasCumulativeClipping);
        }
    
        [Test]
        public void AWidgetInsideAnotherMaterialsRangeForcesARebuild()
        {
            Material a = MakeMaterial("Test/A");
            Material b = MakeMaterial("Test/B");
            UIPanel panel = MakePanel("panel");
            MakeQuad(panel, a, 1);
            MakeQuad(panel, a, 5);
            Frames(1);
            Assert.AreEqual(1, panel.drawCalls.Count);
            TestQuad intruder = MakeQuad(panel, b, 3);
            Frames(1);
            Assert.AreEqual(3, panel.drawCalls.Count, "A, B, A after the rebuild");
            Assert.AreSame(intruder.drawCall, panel.drawCalls[1]);
        }

        [Test]
        public void TheLastPanelToGoEmptiesTheDrawCallPool()
        {
            UIPanel panel = MakePanel("panel");
            MakeQuad(panel, MakeMaterial("Test/A"), 1);
            Frames(1);
            UIDrawCall dc = panel.drawCalls[0];
            panel.enabled = false;
            Assert.AreEqual(0, UIDrawCall.inactiveList.size);
            Assert.AreEqual(0, UIDrawCall.activeList.size);
            Frames(1);
            Assert.IsTrue(dc == null, "destroyed, not pooled");
        }
    }
}
