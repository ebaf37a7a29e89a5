using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // Stencil values of nested masks and their content, the shared stencil copies, and the
    // rect masks' clipping and culling.
    [TestFixture]
    public class MaskTests : UIFixture
    {
        [TestFixtureSetUp]
        public void LoadShaders()
        {
            LoadContentShaders();
        }

        Canvas MakeCanvas(string name, Transform parent = null)
        {
            Canvas canvas = MakeObject(name, parent).AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            return canvas;
        }

        TestMaskable MakeGraphic(string name, Transform parent, Vector2 size, Vector2 position = default(Vector2))
        {
            GameObject gameObject = MakeObject(name, parent);
            gameObject.AddComponent<CanvasRenderer>();
            TestMaskable graphic = gameObject.AddComponent<TestMaskable>();
            graphic.rectTransform.sizeDelta = size;
            graphic.rectTransform.anchoredPosition = position;
            return graphic;
        }

        Mask MakeMask(string name, Transform parent)
        {
            TestMaskable graphic = MakeGraphic(name, parent, new Vector2(40, 40));
            return graphic.gameObject.AddComponent<Mask>();
        }

        static void Pass()
        {
            Canvas.ForceUpdateCanvases();
        }

        // (reference, read mask, write mask, comparison, operation, colour mask)
        static int[] Stencil(Material material)
        {
            return new[] { material.GetInt("_Stencil"), material.GetInt("_StencilReadMask"), material.GetInt("_StencilWriteMask"),
                           material.GetInt("_StencilComp"), material.GetInt("_StencilOp"), material.GetInt("_ColorMask") };
        }

        [Test]
        public void NestedMasksWriteOneBitEachAndContentTestsThemAll()
        {
            Canvas canvas = MakeCanvas("canvas");
            Mask outer = MakeMask("outer", canvas.transform);
            Mask middle = MakeMask("middle", outer.transform);
            Mask inner = MakeMask("inner", middle.transform);
            TestMaskable content = MakeGraphic("content", inner.transform, new Vector2(10, 10));
            TestMaskable unmaskable = MakeGraphic("unmaskable", inner.transform, new Vector2(10, 10));
            unmaskable.maskable = false;
            Pass();

            CollectionAssert.AreEqual(new[] { 1, 255, 255, 8, 2, 15 }, Stencil(outer.graphic.canvasRenderer.GetMaterial(0)), "depth 0 mask");
            CollectionAssert.AreEqual(new[] { 1, 255, 255, 8, 1, 0 }, Stencil(outer.graphic.canvasRenderer.GetPopMaterial(0)), "depth 0 unmask");
            CollectionAssert.AreEqual(new[] { 3, 1, 3, 3, 2, 15 }, Stencil(middle.graphic.canvasRenderer.GetMaterial(0)), "depth 1 mask");
            CollectionAssert.AreEqual(new[] { 1, 1, 3, 3, 2, 0 }, Stencil(middle.graphic.canvasRenderer.GetPopMaterial(0)), "depth 1 unmask");
            CollectionAssert.AreEqual(new[] { 7, 3, 7, 3, 2, 15 }, Stencil(inner.graphic.canvasRenderer.GetMaterial(0)), "depth 2 mask");
            CollectionAssert.AreEqual(new[] { 3, 3, 7, 3, 2, 0 }, Stencil(inner.graphic.canvasRenderer.GetPopMaterial(0)), "depth 2 unmask");
            CollectionAssert.AreEqual(new[] { 7, 7, 0, 3, 0, 15 }, Stencil(content.canvasRenderer.GetMaterial(0)), "content under three masks");
            NAssert.IsTrue(inner.graphic.canvasRenderer.hasPopInstruction);
            NAssert.AreSame(Canvas.GetDefaultCanvasMaterial(), unmaskable.canvasRenderer.GetMaterial(0), "not maskable");

            outer.showMaskGraphic = false;
            Pass();
            CollectionAssert.AreEqual(new[] { 1, 255, 255, 8, 2, 0 }, Stencil(outer.graphic.canvasRenderer.GetMaterial(0)), "stencil without colour");

            inner.enabled = false;
            Pass();
            CollectionAssert.AreEqual(new[] { 3, 3, 0, 3, 0, 15 }, Stencil(content.canvasRenderer.GetMaterial(0)), "two masks left");
            NAssert.AreEqual(0, inner.graphic.canvasRenderer.popMaterialCount);
        }

        [Test]
        public void CopiesAreSharedAndLetGoByTheLastHolder()
        {
            Material baseMaterial = Canvas.GetDefaultCanvasMaterial();
#pragma warning disable 618
            NAssert.IsNull(StencilMaterial.Add(baseMaterial, 1), "the old two-argument form still compiles and makes nothing");
#pragma warning restore 618
            NAssert.AreSame(baseMaterial, StencilMaterial.Add(baseMaterial, 0, StencilOp.Keep, CompareFunction.Always, ColorWriteMask.All), "nothing to do");
            Material hidden = StencilMaterial.Add(baseMaterial, 0, StencilOp.Keep, CompareFunction.Always, 0);
            NAssert.AreNotSame(baseMaterial, hidden, "a colourless copy");
            StencilMaterial.Remove(hidden);

            Canvas canvas = MakeCanvas("canvas");
            Mask mask = MakeMask("mask", canvas.transform);
            TestMaskable first = MakeGraphic("first", mask.transform, new Vector2(10, 10));
            TestMaskable second = MakeGraphic("second", mask.transform, new Vector2(10, 10));
            Pass();
            Material shared = first.canvasRenderer.GetMaterial(0);
            NAssert.AreSame(shared, second.canvasRenderer.GetMaterial(0));
            Material probe = StencilMaterial.Add(baseMaterial, 1, StencilOp.Keep, CompareFunction.Equal, ColorWriteMask.All, 1, 0);
            NAssert.AreSame(shared, probe, "the same settings, the same copy");
            StencilMaterial.Remove(probe);

            first.enabled = false;
            probe = StencilMaterial.Add(baseMaterial, 1, StencilOp.Keep, CompareFunction.Equal, ColorWriteMask.All, 1, 0);
            NAssert.AreSame(shared, probe, "one holder left");
            StencilMaterial.Remove(probe);
            second.enabled = false;
            probe = StencilMaterial.Add(baseMaterial, 1, StencilOp.Keep, CompareFunction.Equal, ColorWriteMask.All, 1, 0);
            NAssert.AreNotSame(shared, probe, "the last holder let it go");
            StencilMaterial.Remove(probe);
        }

        [Test]
        public void NineNestedMasksLogAndDrawUnmasked()
        {
            Canvas canvas = MakeCanvas("canvas");
            Transform parent = canvas.transform;
            Mask deepest = null;
            for (int i = 0; i < 9; i++)
            {
                deepest = MakeMask("mask" + i, parent);
                parent = deepest.transform;
            }
            string[] logged = Logged(Pass);
            NAssert.IsTrue(AnyContains(logged, "nested under eight"), string.Join("|", logged));
            NAssert.AreSame(Canvas.GetDefaultCanvasMaterial(), deepest.graphic.canvasRenderer.GetMaterial(0));
        }

        RectMask2D MakeRectMask(string name, Transform parent, Vector2 size, Vector2 position)
        {
            GameObject gameObject = MakeObject(name, parent);
            RectTransform rect = (RectTransform)gameObject.transform;
            rect.sizeDelta = size;
            rect.anchoredPosition = position;
            return gameObject.AddComponent<RectMask2D>();
        }

        [Test]
        public void DisjointRectMasksCullEverything()
        {
            Canvas canvas = MakeCanvas("canvas");
            RectMask2D outer = MakeRectMask("outer", canvas.transform, new Vector2(20, 20), new Vector2(-20, 0));
            RectMask2D inner = MakeRectMask("inner", outer.transform, new Vector2(10, 10), new Vector2(30, 0));
            TestMaskable graphic = MakeGraphic("graphic", inner.transform, new Vector2(10, 10));
            // Culled in its first frame: a renderer its canvas has not taken yet counts as moved.
            Pass();
            NAssert.IsTrue(graphic.canvasRenderer.cull, "culled in the first frame");
            NAssert.IsFalse(graphic.canvasRenderer.hasRectClipping);
            NAssert.AreEqual(1, graphic.culledChanges);
            Pass();
            NAssert.IsTrue(graphic.canvasRenderer.cull);
            NAssert.AreEqual(1, graphic.culledChanges, "no change while it stays");
        }

        [Test]
        public void AGraphicMovedBetweenMasksChangesItsClip()
        {
            Canvas canvas = MakeCanvas("canvas");
            RectMask2D left = MakeRectMask("left", canvas.transform, new Vector2(20, 20), new Vector2(-20, 0));
            RectMask2D right = MakeRectMask("right", canvas.transform, new Vector2(20, 20), new Vector2(20, 0));
            TestMaskable graphic = MakeGraphic("graphic", left.transform, new Vector2(10, 10));
            Pass();
            NAssert.IsTrue(graphic.canvasRenderer.hasRectClipping);
            NAssert.IsFalse(graphic.canvasRenderer.cull);
            graphic.transform.SetParent(right.transform, false);
            Pass();
            NAssert.IsTrue(graphic.canvasRenderer.hasRectClipping, "clipped by the new one");
            NAssert.IsFalse(graphic.canvasRenderer.cull);
            graphic.transform.SetParent(canvas.transform, false);
            Pass();
            NAssert.IsFalse(graphic.canvasRenderer.hasRectClipping, "no mask above: no clipping");
        }

        // A disabled rect mask clips and culls nothing: its graphics go to the next active mask
        // up, or to none. Graphic a lies inside both masks, graphic b inside the outer one only.
        [Test]
        public void ADisabledRectMaskHandsItsGraphicsOn()
        {
            Canvas canvas = MakeCanvas("canvas");
            RectMask2D outer = MakeRectMask("outer", canvas.transform, new Vector2(100, 100), Vector2.zero);
            RectMask2D inner = MakeRectMask("inner", outer.transform, new Vector2(20, 20), Vector2.zero);
            TestMaskable a = MakeGraphic("a", inner.transform, new Vector2(10, 10));
            TestMaskable b = MakeGraphic("b", inner.transform, new Vector2(10, 10), new Vector2(30, 0));
            var rows = new[]
            {
                new { inner = true, outer = true, clipped = true, bCulled = true },
                new { inner = false, outer = true, clipped = true, bCulled = false },
                new { inner = false, outer = false, clipped = false, bCulled = false },
                new { inner = true, outer = true, clipped = true, bCulled = true },
                new { inner = true, outer = false, clipped = true, bCulled = true },
            };
            foreach (var row in rows)
            {
                outer.enabled = row.outer;
                inner.enabled = row.inner;
                Pass();
                string label = "inner " + row.inner + ", outer " + row.outer;
                NAssert.AreEqual(row.clipped, a.canvasRenderer.hasRectClipping, label + ": a clipped");
                NAssert.AreEqual(row.clipped, b.canvasRenderer.hasRectClipping, label + ": b clipped");
                NAssert.IsFalse(a.canvasRenderer.cull, label + ": a culled");
                NAssert.AreEqual(row.bCulled, b.canvasRenderer.cull, label + ": b culled");
            }
        }

        // The common rect of two rects; rects that only touch share an edge of size 0, rects
        // apart share nothing (the all-zero rect).
        [Test]
        public void RectIntersectGivesTheCommonRect()
        {
            var cases = new[]
            {
                new { a = new Rect(0, 0, 10, 10), b = new Rect(5, 2, 10, 4), expected = new Rect(5, 2, 5, 4) },
                new { a = new Rect(0, 0, 10, 10), b = new Rect(2, 3, 4, 4), expected = new Rect(2, 3, 4, 4) },
                new { a = new Rect(0, 0, 10, 10), b = new Rect(10, 0, 5, 10), expected = new Rect(10, 0, 0, 10) },
                new { a = new Rect(0, 0, 10, 10), b = new Rect(-5, 12, 5, 5), expected = new Rect(0, 0, 0, 0) },
                new { a = new Rect(-8, -8, 4, 4), b = new Rect(20, 20, 4, 4), expected = new Rect(0, 0, 0, 0) },
            };
            foreach (var c in cases)
            {
                NAssert.AreEqual(c.expected, Clipping.RectIntersect(c.a, c.b), c.a + " and " + c.b);
                NAssert.AreEqual(c.expected, Clipping.RectIntersect(c.b, c.a), c.b + " and " + c.a);
            }
        }

        [Test]
        public void RectsThatOnlyTouchAreNotAClip()
        {
            Canvas canvas = MakeCanvas("canvas");
            RectMask2D a = MakeRectMask("a", canvas.transform, new Vector2(20, 20), new Vector2(-10, 0));
            RectMask2D b = MakeRectMask("b", canvas.transform, new Vector2(20, 20), new Vector2(10, 0));
            bool valid;
            Clipping.FindCullAndClipWorldRect(new List<RectMask2D> { a, b }, out valid);
            NAssert.IsFalse(valid);
            Rect both = Clipping.FindCullAndClipWorldRect(new List<RectMask2D> { a }, out valid);
            NAssert.IsTrue(valid);
            NAssert.AreEqual(new Rect(-20, -10, 20, 20), both);
            Clipping.FindCullAndClipWorldRect(new List<RectMask2D>(), out valid);
            NAssert.IsFalse(valid);
        }

        [Test]
        public void AGraphicUnderAMovedNestedCanvasIsMeasuredInTheMasksCanvas()
        {
            Canvas root = MakeCanvas("root");
            RectMask2D mask = MakeRectMask("mask", root.transform, new Vector2(40, 40), new Vector2(100, 0));
            Canvas nested = MakeCanvas("nested", mask.transform);
            ((RectTransform)nested.transform).anchoredPosition = Vector2.zero;
            TestMaskable graphic = MakeGraphic("graphic", nested.transform, new Vector2(10, 10));
            Pass();
            NAssert.IsFalse(graphic.canvasRenderer.cull, "inside the mask on screen");

            TestMaskable outside = MakeGraphic("outside", nested.transform, new Vector2(10, 10), new Vector2(-100, 0));
            Pass();
            NAssert.IsTrue(outside.canvasRenderer.cull, "outside the mask on screen");
        }

        [Test]
        public void ARectMaskWithoutACanvasClipsNothing()
        {
            RectMask2D mask = MakeRectMask("mask", null, new Vector2(20, 20), Vector2.zero);
            TestMaskable graphic = MakeGraphic("graphic", mask.transform, new Vector2(10, 10), new Vector2(200, 0));
            NAssert.DoesNotThrow(() => ClipperRegistry.instance.Cull());
            NAssert.IsFalse(graphic.canvasRenderer.cull);
            NAssert.IsFalse(graphic.canvasRenderer.hasRectClipping);
        }
    }
}
