using NUnit.Framework;
using VuzerAroved;

namespace WidgetsTextTests
{
    // Printing, alignment, character positions and carets over a bitmap font of 10-unit glyphs
    // and 20-unit lines.
    [TestFixture]
    public class WidgetTextPrintTests : TextFixture
    {
        UIFont font;
        BetterList<Vector3> verts;
        BetterList<Vector2> uvs;
        BetterList<Color32> cols;

        [SetUp]
        public void MakeFont()
        {
            font = MakeBitmapFont("font", 20, 10);
            Use(font);
            verts = new BetterList<Vector3>();
            uvs = new BetterList<Vector2>();
            cols = new BetterList<Color32>();
        }

        void Print(string text)
        {
            WidgetText.Print(text, verts, uvs, cols);
        }

        [Test]
        public void TwoGlyphsPrintTwoQuadsInTheTint()
        {
            WidgetText.tint = new Color(1f, 0.5f, 0f, 1f);
            Print("ab");
            Assert.AreEqual(8, verts.size);
            Assert.AreEqual(8, uvs.size);
            Assert.AreEqual(8, cols.size);
            for (int i = 0; i < 8; ++i)
                Assert.AreEqual((Color32)WidgetText.tint, cols[i]);
            Assert.AreEqual(new Vector3(10f, -20f), verts[4], "the second glyph's bottom-left");
            Assert.AreEqual(new Vector3(20f, 0f), verts[6], "its top-right");
        }

        [Test]
        public void GlyphTextureCoordinatesCountRowsFromTheTop()
        {
            // 'a' (97) lies in cell 65: column 1, row 4 of the 16-pixel grid.
            Print("a");
            float texel = 1f / 256f;
            Assert.AreEqual(16f * texel, uvs[0].x, 1e-6f);
            Assert.AreEqual(1f - 84f * texel, uvs[0].y, 1e-6f, "bottom-left at the glyph's lowest row");
            Assert.AreEqual(26f * texel, uvs[2].x, 1e-6f);
            Assert.AreEqual(1f - 64f * texel, uvs[2].y, 1e-6f);
        }

        // (markup, vertices printed): bold draws four passes, a bar is one quad more.
        [TestCase("a", 4)]
        [TestCase("[b]a", 16)]
        [TestCase("[b][u]a", 20)]
        [TestCase("[i]a", 4)]
        [TestCase(" ", 0)]
        [TestCase("[u] ", 8)]
        [TestCase("[s] ", 8)]
        [TestCase("a\u0001\u00ffb", 8)]
        public void PrintCounts(string text, int count)
        {
            WidgetText.supportEncoding = true;
            WidgetText.Update();
            Print(text);
            Assert.AreEqual(count, verts.size);
            Assert.AreEqual(count, uvs.size);
            Assert.AreEqual(count, cols.size);
        }

        [Test]
        public void AnUnderlineRunsFromThePenBeforeToThePenAfter()
        {
            WidgetText.supportEncoding = true;
            WidgetText.Update();
            Print("[u]a b");
            Assert.AreEqual(24, verts.size, "a and its bar, the space's empty quad and its bar, b and its bar");
            Assert.AreEqual(0f, verts[4].x);
            Assert.AreEqual(10f, verts[6].x);
            Assert.AreEqual(10f, verts[12].x);
            Assert.AreEqual(20f, verts[14].x);
            Assert.AreEqual(uvs[4].x, uvs[6].x, "the bar samples one texel column");
        }

        [Test]
        public void MarkupColoursAndAlphaTintTheGlyphs()
        {
            WidgetText.supportEncoding = true;
            WidgetText.tint = new Color(1f, 1f, 1f, 1f);
            WidgetText.Update();
            Print("[FF0000]a[-]b[80]c");
            Assert.AreEqual(new Color32(255, 0, 0, 255), cols[0]);
            Assert.AreEqual(new Color32(255, 255, 255, 255), cols[4]);
            Assert.AreEqual(128, cols[8].a);
        }

        [Test]
        public void ItalicSlantsTheTopAgainstTheBottom()
        {
            WidgetText.supportEncoding = true;
            WidgetText.Update();
            Print("[i]a");
            Assert.AreEqual(-2f, verts[0].x, 1e-5f);
            Assert.AreEqual(2f, verts[1].x, 1e-5f);
        }

        [Test]
        public void SubscriptShrinksAndLowersSuperscriptRaises()
        {
            WidgetText.supportEncoding = true;
            WidgetText.Update();
            Print("[sub]a[/sub][sup]b");
            Assert.AreEqual(-15f - 8f, verts[0].y, 1e-5f, "three quarters high, 0.4 of the size down");
            Assert.AreEqual(0f - 8f, verts[1].y, 1e-5f);
            Assert.AreEqual(7.5f, verts[4].x, 1e-5f, "the pen moved three quarters of the advance");
            Assert.AreEqual(1f, verts[5].y, 1e-5f, "0.05 of the size up");
        }

        [Test]
        public void AGradientRunsFromTheTopColourToTheBottomColour()
        {
            WidgetText.applyGradient = true;
            WidgetText.gradientTop = Color.red;
            WidgetText.gradientBottom = Color.blue;
            WidgetText.Update();
            Print("a");
            Assert.AreEqual(new Color32(0, 0, 255, 255), cols[0], "bottom");
            Assert.AreEqual(new Color32(255, 0, 0, 255), cols[1], "top");
        }

        [Test]
        public void PackedGlyphsCarryTheirChannelAboveOneHalf()
        {
            font.bmFont.GetGlyph('a').channel = 4;
            WidgetText.tint = Color.black;
            Print("a");
            Assert.AreEqual(new Color32(130, 0, 0, 124), cols[0]);
        }

        [TestCase(100, 51, 25f)]
        [TestCase(101, 50, 25.5f)]
        [TestCase(100, 50, 25f)]
        [TestCase(40, 50, 0f)]
        public void CentringLandsOnWholePixels(int rectWidth, int lineWidth, float shift)
        {
            WidgetText.alignment = WidgetText.Alignment.Center;
            WidgetText.rectWidth = rectWidth;
            verts.Add(Vector3.zero);
            WidgetText.Align(verts, 0, lineWidth);
            Assert.AreEqual(shift, verts[0].x);
        }

        [Test]
        public void RightAlignmentMovesTheLineToTheRightEdge()
        {
            WidgetText.alignment = WidgetText.Alignment.Right;
            WidgetText.rectWidth = 100;
            WidgetText.Update();
            Print("ab\nc");
            Assert.AreEqual(80f, verts[0].x);
            Assert.AreEqual(90f, verts[8].x);
        }

        [Test]
        public void JustifiedLinesSpreadTheirGlyphsToTheEdgesAndShortLinesStay()
        {
            WidgetText.alignment = WidgetText.Alignment.Justified;
            WidgetText.rectWidth = 100;
            WidgetText.Update();
            Print("abcdefg\nabc");
            Assert.AreEqual(0f, verts[0].x, "the first glyph stays");
            Assert.AreEqual(90f, verts[24].x, "the last reaches the right edge");
            Assert.AreEqual(100f, verts[26].x);
            Assert.AreEqual(15f, verts[4].x);
            Assert.AreEqual(25f, verts[6].x, "glyphs keep their width");
            Assert.AreEqual(10f, verts[32].x, "a line under 65 per cent stays as printed");
        }

        [Test]
        public void AGlyphWiderThanTheAreaStopsPrintingAndEmptiesTheStack()
        {
            WidgetText.rectWidth = 5;
            WidgetText.supportEncoding = true;
            WidgetText.Update();
            Print("[FF0000]ab");
            Assert.AreEqual(0, verts.size);
            WidgetText.rectWidth = 100;
            WidgetText.Update();
            Print("[-]b");
            Assert.AreEqual(new Color32(255, 255, 255, 255), cols[0], "no colour left from the stopped print to pop back to");
        }

        [Test]
        public void PrintingBreaksALineThatDoesNotFit()
        {
            WidgetText.rectWidth = 25;
            WidgetText.Update();
            Print("abc");
            Assert.AreEqual(new Vector3(0f, -40f), verts[8]);
        }

        [Test]
        public void PrintingWithoutCoordinateOrColourListsGivesTheSameVertices()
        {
            WidgetText.Print("ab", verts, null, null);
            Assert.AreEqual(8, verts.size);
        }

        [Test]
        public void TheClosestCharacterIsOnTheNearestLineFirst()
        {
            verts.Add(new Vector3(0f, -5f));
            verts.Add(new Vector3(10f, -5f));
            verts.Add(new Vector3(0f, -25f));
            Assert.AreEqual(1, WidgetText.GetClosestCharacter(verts, new Vector2(8f, -6f)));
            Assert.AreEqual(2, WidgetText.GetClosestCharacter(verts, new Vector2(8f, -20f)));
            Assert.AreEqual(0, WidgetText.GetClosestCharacter(new BetterList<Vector3>(), Vector2.zero));
        }

        [Test]
        public void CharacterPositionsAreBothSidesOfEveryCharacter()
        {
            BetterList<int> indices = new BetterList<int>();
            WidgetText.PrintCharacterPositions("ab\nc", verts, indices);
            Assert.AreEqual(new[] { 0, 1, 1, 2, 2, 3, 4 }, indices.ToArray());
            Assert.AreEqual(new Vector3(10f, -10f), verts[1]);
            Assert.AreEqual(new Vector3(10f, -30f), verts[6]);
        }

        [Test]
        public void ACaretWithoutSelectionIsTheBarBeforeItsCharacter()
        {
            BetterList<Vector3> highlight = new BetterList<Vector3>();
            WidgetText.PrintCaretAndSelection("abcd", 2, 2, verts, highlight);
            Assert.AreEqual(4, verts.size);
            Assert.AreEqual(0, highlight.size);
            Assert.AreEqual(new Vector3(19f, -20f), verts[0]);
            Assert.AreEqual(new Vector3(21f, 0f), verts[2]);
        }

        [Test]
        public void ASelectionBackwardsHighlightsFromTheCaret()
        {
            BetterList<Vector3> highlight = new BetterList<Vector3>();
            WidgetText.PrintCaretAndSelection("abcdef", 4, 1, verts, highlight);
            Assert.AreEqual(new Vector3(9f, -20f), verts[0], "the caret before character 1");
            Assert.AreEqual(4, highlight.size);
            Assert.AreEqual(new Vector3(10f, -20f), highlight[0]);
            Assert.AreEqual(new Vector3(10f, 0f), highlight[1]);
            Assert.AreEqual(new Vector3(40f, 0f), highlight[2]);
            Assert.AreEqual(new Vector3(40f, -20f), highlight[3]);
        }

        [Test]
        public void ASelectedEmptyLineIsMarkedTwoUnitsWide()
        {
            BetterList<Vector3> highlight = new BetterList<Vector3>();
            WidgetText.PrintCaretAndSelection("a\n\nb", 0, 4, null, highlight);
            Assert.AreEqual(12, highlight.size, "a's box, the empty line's mark, b's box");
            Assert.AreEqual(new Vector3(0f, -40f), highlight[4]);
            Assert.AreEqual(new Vector3(2f, -20f), highlight[6]);
        }

        [Test]
        public void ASelectionToTheEndOfTheTextAfterALineFeedIsMarked()
        {
            BetterList<Vector3> highlight = new BetterList<Vector3>();
            WidgetText.PrintCaretAndSelection("ab\n", 1, 3, verts, highlight);
            Assert.AreEqual(8, highlight.size, "b's box and the empty last line");
            Assert.AreEqual(new Vector3(0f, -40f), highlight[4]);
        }
    }
}
