using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // A filter that answers as it is told and counts the questions.
    public class TestFilter : RezuZarozuzer, ICanvasRaycastFilter
    {
        public bool answer = true;
        public int asked;

        public bool IsRaycastLocationValid(Vector2 sp, Camera eventCamera)
        {
            asked++;
            return answer;
        }
    }

    [TestFixture]
    public class GraphicTests : UIFixture
    {
        [TestFixtureSetUp]
        public void LoadShaders()
        {
            LoadContentShaders();
        }

        static bool Registered(Canvas canvas, Graphic graphic)
        {
            return GraphicRegistry.GetGraphicsForCanvas(canvas).IndexOf(graphic) >= 0;
        }
        Canvas MakeCanvas(string name, Transform parent = null)
        {
            Canvas canvas = MakeObject(name, parent).AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            return canvas;
        }

        TestGraphic MakeGraphic(Transform parent, Vector2 size)
        {
            GameObject gameObject = MakeObject("graphic", parent);
            gameObject.AddComponent<CanvasRenderer>();
            TestGraphic graphic = gameObject.AddComponent<TestGraphic>();
            graphic.rectTransform.sizeDelta = size;
            return graphic;
        }

        static void Pass()
        {
            Canvas.ForceUpdateCanvases();
        }

        [TestCase(true)]
        [TestCase(false)]
        public void AZeroWidthStillDrawsAQuadANegativeOneNothing(bool legacy)
        {
            Canvas canvas = MakeCanvas("canvas");
            TestGraphic graphic = MakeGraphic(canvas.transform, new Vector2(0, 10));
            graphic.legacy = legacy;
            graphic.SetVerticesDirty();
            Pass();
            NAssert.AreEqual(4, graphic.lastVertexCount, "a degenerate quad");
            NAssert.AreEqual(new Vector3(0, 5, 0), graphic.lastVertices[1], "left top of a rect centred on its pivot");

            graphic.rectTransform.sizeDelta = new Vector2(-4, 10);
            Pass();
            NAssert.AreEqual(0, graphic.lastVertexCount, "an empty mesh, still uploaded");
        }

        [Test]
        public void SettersMarkOnlyRealChanges()
        {
            Canvas canvas = MakeCanvas("canvas");
            TestGraphic graphic = MakeGraphic(canvas.transform, new Vector2(10, 10));
            Pass();
            NAssert.AreEqual(1, graphic.geometryUpdates, "enabling dirtied everything");
            NAssert.AreEqual(1, graphic.materialUpdates);

            Material material = Keep(new Material(Canvas.GetDefaultCanvasMaterial()));
            graphic.material = material;
            graphic.color = Color.white;
            Pass();
            NAssert.AreEqual(1, graphic.geometryUpdates, "the same colour");
            NAssert.AreEqual(2, graphic.materialUpdates);
            graphic.material = material;
            Pass();
            NAssert.AreEqual(2, graphic.materialUpdates, "the same material");
            graphic.color = Color.red;
            Pass();
            NAssert.AreEqual(2, graphic.geometryUpdates);
            NAssert.AreSame(material, graphic.canvasRenderer.GetMaterial(0));
            graphic.material = null;
            NAssert.AreSame(Graphic.defaultGraphicMaterial, graphic.material, "null stands for the default");
        }

        [Test]
        public void ACulledGraphicKeepsItsDirt()
        {
            Canvas canvas = MakeCanvas("canvas");
            TestGraphic graphic = MakeGraphic(canvas.transform, new Vector2(10, 10));
            Pass();
            graphic.canvasRenderer.cull = true;
            graphic.color = Color.blue;
            Pass();
            NAssert.AreEqual(1, graphic.geometryUpdates);
            graphic.canvasRenderer.cull = false;
            graphic.SetVerticesDirty();
            Pass();
            NAssert.AreEqual(2, graphic.geometryUpdates);
        }

        [Test]
        public void CrossFadesMoveTheRendererColourOnly()
        {
            Canvas canvas = MakeCanvas("canvas");
            TestGraphic graphic = MakeGraphic(canvas.transform, new Vector2(10, 10));
            Frame(0.1f);
            Color shown = graphic.canvasRenderer.GetColor();
            graphic.CrossFadeColor(shown, 0, true, true);
            graphic.CrossFadeColor(Color.red, 0, true, false, false);
            NAssert.AreEqual(shown, graphic.canvasRenderer.GetColor(), "nothing to fade");

            graphic.CrossFadeColor(new Color(1, 0, 0, 1), 0, true, true);
            NAssert.AreEqual(new Color(1, 0, 0, 1), graphic.canvasRenderer.GetColor());
            NAssert.AreEqual(Color.white, graphic.color, "the graphic's own colour stays");
            graphic.CrossFadeAlpha(0.5f, 0, true);
            NAssert.AreEqual(new Color(1, 0, 0, 0.5f), graphic.canvasRenderer.GetColor(), "alpha only");

            graphic.CrossFadeColor(new Color(0, 0, 1, 0.5f), 0.5f, true, true);
            Frame(0.25f);
            Frame(0.25f);
            Frame(0.25f);
            NAssert.AreEqual(new Color(0, 0, 1, 0.5f), graphic.canvasRenderer.GetColor());
        }

        [Test]
        public void TheNearestEnabledCanvasIsTheGraphicsOwn()
        {
            Canvas outer = MakeCanvas("outer");
            Canvas inner = MakeCanvas("inner", outer.transform);
            inner.enabled = false;
            TestGraphic graphic = MakeGraphic(MakeObject("mid", inner.transform).transform, new Vector2(10, 10));
            NAssert.AreSame(outer, graphic.canvas, "the disabled one is passed over");
            NAssert.IsTrue(Registered(outer, graphic));
            NAssert.AreEqual(0, GraphicRegistry.GetGraphicsForCanvas(inner).Count);

            inner.enabled = true;
            NAssert.AreSame(inner, graphic.canvas, "the canvas hierarchy message re-caches it");
            NAssert.IsTrue(Registered(inner, graphic));
            NAssert.IsFalse(Registered(outer, graphic));

            graphic.enabled = false;
            NAssert.IsFalse(Registered(inner, graphic));
            NAssert.IsNotNull(GraphicRegistry.GetGraphicsForCanvas(null));
        }

        [Test]
        public void RaycastsAskTheFiltersAbove()
        {
            Canvas canvas = MakeCanvas("canvas");
            GameObject top = MakeObject("top", canvas.transform);
            TestFilter topFilter = top.AddComponent<TestFilter>();
            CanvasGroup topGroup = top.AddComponent<CanvasGroup>();
            GameObject nested = MakeObject("nested", top.transform);
            CanvasGroup ignoring = nested.AddComponent<CanvasGroup>();
            ignoring.ignoreParentGroups = true;
            TestGraphic graphic = MakeGraphic(nested.transform, new Vector2(10, 10));

            NAssert.IsTrue(graphic.Raycast(Vector2.zero, null));
            topGroup.blocksRaycasts = false;
            NAssert.IsTrue(graphic.Raycast(Vector2.zero, null), "the group above is ignored");
            topFilter.answer = false;
            NAssert.IsFalse(graphic.Raycast(Vector2.zero, null), "other filters still count");

            Canvas overriding = nested.AddComponent<Canvas>();
            overriding.overrideSorting = true;
            int asked = topFilter.asked;
            NAssert.IsTrue(graphic.Raycast(Vector2.zero, null), "an overriding canvas ends the walk");
            NAssert.AreEqual(asked, topFilter.asked);

            graphic.enabled = false;
            NAssert.IsFalse(graphic.Raycast(Vector2.zero, null));
        }
    }
}
