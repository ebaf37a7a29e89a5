using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace VuzerArovedUITests
{
    // Texts over the build's test fonts (Liberation Sans: its own metrics, not Arial's).
    [TestFixture]
    public class TextTests : UIFixture
    {
        Font m_Font;
        Canvas m_Canvas;

        [TestFixtureSetUp]
        public void LoadShaders()
        {
            LoadContentShaders();
            NAssert.IsTrue(Engine.UseTestFonts(), "the build's test font configuration");
        }

        [SetUp]
        public void MakeCanvasAndFont()
        {
            m_Font = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 16));
            m_Canvas = MakeObject("canvas").AddComponent<Canvas>();
            m_Canvas.renderMode = RenderMode.ScreenSpaceOverlay;
        }

        ProbeText MakeText(string text, Transform parent = null)
        {
            GameObject gameObject = MakeObject("text", parent ?? m_Canvas.transform);
            gameObject.AddComponent<CanvasRenderer>();
            ProbeText t = gameObject.AddComponent<ProbeText>();
            t.rectTransform.sizeDelta = new Vector2(200, 40);
            t.font = m_Font;
            t.text = text;
            return t;
        }

        [Test]
        public void EmptyingATextDirtiesOnlyItsVertices()
        {
            ProbeText text = MakeText("abc");
            int vertices = 0, layout = 0;
            text.RegisterDirtyVerticesCallback(() => vertices++);
            text.RegisterDirtyLayoutCallback(() => layout++);
            text.text = null;
            NAssert.AreEqual("", text.text);
            NAssert.AreEqual(1, vertices);
            NAssert.AreEqual(0, layout);
            text.text = "";
            NAssert.AreEqual(1, vertices, "empty on empty");
            text.text = "de";
            NAssert.AreEqual(2, vertices);
            NAssert.AreEqual(1, layout);
            text.text = "de";
            NAssert.AreEqual(2, vertices, "the same string");
        }

        [TestCase(500, 600, 5, 300, 300, 300)]
        [TestCase(-3, 4, -2, 0, 0, 0)]
        [TestCase(20, 10, 40, 20, 10, 40)]
        public void StoredSizesAreClamped(int size, int min, int max, int expectedSize, int expectedMin, int expectedMax)
        {
            FontData data = FontData.defaultFontData;
            data.fontSize = size;
            data.minSize = min;
            data.maxSize = max;
            ((ISerializationCallbackReceiver)data).OnAfterDeserialize();
            NAssert.AreEqual(expectedSize, data.fontSize);
            NAssert.AreEqual(expectedMin, data.minSize);
            NAssert.AreEqual(expectedMax, data.maxSize);
            NAssert.AreNotSame(FontData.defaultFontData, FontData.defaultFontData);
        }

        [Test]
        public void GlyphQuadsAndNoFont()
        {
            ProbeText text = MakeText("Hi");
            List<UIVertex> geometry = text.Geometry();
            NAssert.Greater(geometry.Count, 0);
            NAssert.AreEqual(0, geometry.Count % 6);
            NAssert.Greater(text.preferredWidth, 0);
            NAssert.Greater(text.preferredHeight, 0);

            ProbeText empty = MakeText("");
            NAssert.AreEqual(0, empty.Geometry().Count, "four generator vertices or fewer: an empty mesh");

            ProbeText fontless = MakeText("x");
            fontless.font = null;
            NAssert.IsNull(fontless.Geometry(), "without a font the helper is not touched");
            NAssert.AreEqual(1, text.pixelsPerUnit, "a dynamic font renders at the canvas's scale");
        }

        // The left and right edge of every glyph quad of a triangle list (six vertices a quad).
        static List<Vector2> QuadSpans(List<UIVertex> stream)
        {
            List<Vector2> spans = new List<Vector2>();
            for (int q = 0; q + 5 < stream.Count; q += 6)
            {
                float min = float.MaxValue, max = float.MinValue;
                for (int i = q; i < q + 6; i++)
                {
                    min = Mathf.Min(min, stream[i].position.x);
                    max = Mathf.Max(max, stream[i].position.x);
                }
                spans.Add(new Vector2(min, max));
            }
            return spans;
        }

        // A bitmap font's glyph table is laid out at its own size (32) and the text divides it by
        // its pixels per unit: at font size 16 every glyph comes out at half its table size.
        [Test]
        public void ABitmapFontAtHalfItsSizeHalvesItsGlyphs()
        {
            Font bitmap = Keep(new Font("bitmap"));
            CharacterInfo glyph = new CharacterInfo();
            glyph.index = 'A';
#pragma warning disable 618
            glyph.uv = new Rect(0, 0, 0.5f, 0.5f);
            glyph.vert = new Rect(1, 24, 20, -24);
            glyph.width = 22;
#pragma warning restore 618
            bitmap.characterInfo = new[] { glyph };
            NAssert.IsTrue(Engine.SetFontSize(bitmap, 32));
            NAssert.IsFalse(bitmap.dynamic);

            ProbeText text = MakeText("AA");
            text.font = bitmap;
            text.fontSize = 16;
            NAssert.AreEqual(2, text.pixelsPerUnit);
            List<Vector2> halved = QuadSpans(text.Geometry());
            NAssert.AreEqual(2, halved.Count);
            NAssert.AreEqual(10, halved[0].y - halved[0].x, 1e-4f, "a glyph of 20 at half size");
            NAssert.AreEqual(11, halved[1].x - halved[0].x, 1e-4f, "an advance of 22 at half size");

            text.fontSize = 0;
            NAssert.AreEqual(1, text.pixelsPerUnit, "no size of its own: the table's size");
            text.fontSize = 16;
            text.transform.SetParent(MakeObject("no canvas").transform, false);
            NAssert.AreEqual(1, text.pixelsPerUnit, "without a canvas");
            List<Vector2> whole = QuadSpans(text.Geometry());
            NAssert.AreEqual(20, whole[0].y - whole[0].x, 1e-4f);
        }

        [Test]
        public void GlyphsMoveByThePixelSnapOfTheAnchor()
        {
            ProbeText text = MakeText("Snap");
            text.rectTransform.sizeDelta = new Vector2(100.6f, 20);
            text.rectTransform.anchoredPosition = new Vector2(10.3f, 0.4f);
            text.alignment = TextAnchor.MiddleCenter;
            List<UIVertex> exact = text.Geometry();
            m_Canvas.pixelPerfect = true;
            Vector2 centre = text.rectTransform.rect.center;
            Vector2 shift = text.PixelAdjustPoint(centre) - centre;
            NAssert.Greater(shift.magnitude, 0.01f, "off the pixel grid");
            List<UIVertex> snapped = text.Geometry();
            NAssert.AreEqual(exact.Count, snapped.Count);
            for (int i = 0; i < exact.Count; i++)
            {
                NAssert.AreEqual(exact[i].position.x + shift.x, snapped[i].position.x, 1e-4f);
                NAssert.AreEqual(exact[i].position.y + shift.y, snapped[i].position.y, 1e-4f);
            }
        }

        // The first text's object is destroyed by a listener of its rebuild (the last thing it
        // does on hearing of the new atlas): the second, moved into its place in the font's
        // list, still lays its glyphs out again over the new atlas.
        [Test]
        public void EveryLiveTextRegeneratesWhenAnEarlierOneIsDestroyedDuringTheRebuild()
        {
            ProbeText first = MakeText("first");
            ProbeText second = MakeText("second");
            Canvas.ForceUpdateCanvases();
            List<UIVertex> before = second.Geometry();
            first.RegisterDirtyMaterialCallback(() => Object.DestroyImmediate(first.gameObject));
            NAssert.AreEqual(1, ForceAtlasRebuild(m_Font), "the atlas was rebuilt once");
            NAssert.IsTrue(first == null, "the first text was destroyed in its rebuild");
            List<UIVertex> after = second.Geometry();
            List<UIVertex> fresh = MakeText("second").Geometry();
            NAssert.AreEqual(fresh.Count, after.Count);
            bool moved = false;
            for (int i = 0; i < after.Count; i++)
            {
                NAssert.AreEqual(fresh[i].uv0, after[i].uv0, "vertex " + i + " reads the new atlas");
                moved |= before[i].uv0 != after[i].uv0;
            }
            NAssert.IsTrue(moved, "the glyphs moved in the rebuilt atlas");
        }

        // A generation that failed half-way still leaves the text answering the font's later
        // atlas rebuilds.
        [Test]
        public void ATextWhoseGenerationFailedStillHearsTheNextAtlasRebuild()
        {
            GameObject gameObject = MakeObject("failing", m_Canvas.transform);
            gameObject.AddComponent<CanvasRenderer>();
            FailingText text = gameObject.AddComponent<FailingText>();
            text.font = m_Font;
            text.text = "abc";
            text.failReads = true;
            NAssert.Throws<System.InvalidOperationException>(() => text.Geometry());
            text.failReads = false;
            int vertices = 0;
            text.RegisterDirtyVerticesCallback(() => vertices++);
            text.FontTextureChanged();
            NAssert.AreEqual(1, vertices, "the rebuild marks the text for new geometry");
        }

        [Test]
        public void DisabledTextsAreNotTracked()
        {
            ProbeText a = MakeText("a");
            ProbeText b = MakeText("b");
            NAssert.AreEqual(1, FontUpdateTracker.trackedFontCount);
            a.enabled = false;
            NAssert.AreEqual(1, FontUpdateTracker.trackedFontCount);
            b.enabled = false;
            NAssert.AreEqual(0, FontUpdateTracker.trackedFontCount, "nothing tracked, nothing subscribed");
            b.enabled = true;
            b.font = null;
            NAssert.AreEqual(0, FontUpdateTracker.trackedFontCount, "moved off the font");

            // Teardown may destroy the font before its text.
            b.font = m_Font;
            NAssert.AreEqual(1, FontUpdateTracker.trackedFontCount);
            Object.DestroyImmediate(m_Font);
            b.enabled = false;
            NAssert.AreEqual(0, FontUpdateTracker.trackedFontCount, "a text leaves its destroyed font");
        }
    }
}
