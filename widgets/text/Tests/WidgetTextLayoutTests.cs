using System.Text;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsTextTests
{
    // Measuring and wrapping over a bitmap font of 10-unit glyphs and 20-unit lines.
    [TestFixture]
    public class WidgetTextLayoutTests : TextFixture
    {
        UIFont font;

        [SetUp]
        public void MakeFont()
        {
            font = MakeBitmapFont("font", 20, 10);
            AddGlyphs(font, "\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\uD83D\uDE00", 10);
            Use(font);
        }

        [Test]
        public void TheDerivedValuesFollowTheSettings()
        {
            WidgetText.fontSize = 20;
            WidgetText.fontScale = 0.5f;
            WidgetText.pixelDensity = 2f;
            WidgetText.spacingX = 4f;
            WidgetText.spacingY = 2f;
            WidgetText.Update();
            Assert.AreEqual(10, WidgetText.finalSize);
            Assert.AreEqual(2f, WidgetText.finalSpacingX);
            Assert.AreEqual(11f, WidgetText.finalLineHeight);
            Assert.IsFalse(WidgetText.useSymbols, "a font without symbols");
        }

        [Test]
        public void TwoLinesOfTwoGlyphsMeasureTwentyByForty()
        {
            Assert.AreEqual(new Vector2(20f, 40f), WidgetText.CalculatePrintedSize("ab\ncd"));
        }

        [TestCase(null, 0f, 0f)]
        [TestCase("", 0f, 0f)]
        [TestCase("abcdef", 60f, 20f)]
        [TestCase("abc\n", 30f, 40f)]
        [TestCase("a\u0001b\u00ffc", 30f, 20f)]
        public void MeasuringSkipsWhatHasNoGlyph(string text, float width, float height)
        {
            Assert.AreEqual(new Vector2(width, height), WidgetText.CalculatePrintedSize(text));
        }

        [Test]
        public void MeasuringBreaksLinesThatDoNotFitAndStripsMarkup()
        {
            WidgetText.rectWidth = 30;
            WidgetText.supportEncoding = true;
            WidgetText.Update();
            Assert.AreEqual(new Vector2(30f, 40f), WidgetText.CalculatePrintedSize("[FF0000]abcd[-]e"));
            Assert.AreEqual(new Vector2(0f, 20f), WidgetText.CalculatePrintedSize("[b][/b]"));
        }

        [Test]
        public void SpacingIsAddedBetweenCharactersAndLines()
        {
            WidgetText.spacingX = 2f;
            WidgetText.spacingY = 4f;
            WidgetText.Update();
            // A line feed keeps the spacing after the line's last character in the width.
            Assert.AreEqual(new Vector2(36f, 48f), WidgetText.CalculatePrintedSize("abc\nd"));
            Assert.AreEqual(new Vector2(34f, 24f), WidgetText.CalculatePrintedSize("abc"));
        }

        // (text, width, line limit, keepCharCount, wrapped, fits)
        public static readonly object[] Wraps =
        {
            new object[] { "abcd efgh", 60, 0, false, "abcd\nefgh", true },
            new object[] { "abcd efgh", 60, 0, true, "abcd\nefgh", true },
            new object[] { "abcdefgh", 50, 0, false, "abcde\nfgh", false },
            new object[] { "abcdefgh", 50, 0, true, "abcdefgh", false },
            new object[] { "\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05", 30, 0, false, "\u4e00\u4e01\u4e02\n\u4e03\u4e04\u4e05", true },
            new object[] { "ab cd", 100, 0, false, "ab cd", true },
            new object[] { "a b c d", 30, 2, false, "a b\nc d", true },
        };

        [TestCaseSource("Wraps")]
        public void WrappingBreaksAfterSpacesAndCutsLongWords(string text, int width, int lines, bool keepCharCount,
                                                              string wrapped, bool fits)
        {
            WidgetText.rectWidth = width;
            WidgetText.maxLineCount = lines;
            WidgetText.Update();
            string result;
            Assert.AreEqual(fits, WidgetText.WrapText(text, out result, keepCharCount));
            Assert.AreEqual(wrapped, result);
            if (keepCharCount)
                Assert.AreEqual(text.Length, result.Length);
        }

        [Test]
        public void ACharacterBeyondTheBasicPlaneTurnsWrappingEastern()
        {
            // Two UTF-16 units above U+2FFF, as on the device: a cut is no failure.
            WidgetText.rectWidth = 30;
            WidgetText.Update();
            string result;
            Assert.IsFalse(WidgetText.WrapText("xyabcd", out result), "a cut word");
            Assert.AreEqual("xya\nbcd", result);
            Assert.IsTrue(WidgetText.WrapText("\uD83D\uDE00abcd", out result));
            Assert.AreEqual("\uD83D\uDE00a\nbcd", result);
        }

        [Test]
        public void AThreeLineTextInTwoLinesOfHeightStopsAfterTheSecond()
        {
            WidgetText.rectWidth = 20;
            WidgetText.rectHeight = 40;
            WidgetText.Update();
            string result;
            Assert.IsFalse(WidgetText.WrapText("ab cd ef", out result));
            Assert.AreEqual("ab\ncd", result);
        }

        [Test]
        public void AreasBelowOnePixelWrapToNothing()
        {
            string result;
            WidgetText.rectWidth = 0;
            Assert.IsFalse(WidgetText.WrapText("abc", out result));
            Assert.AreEqual("", result);
            WidgetText.rectWidth = 100;
            WidgetText.rectHeight = 10;
            WidgetText.Update();
            Assert.IsFalse(WidgetText.WrapText("abc", out result), "no whole line fits");
            Assert.AreEqual("", result);
        }

        [Test]
        public void AnEmptyTextWrapsItsPlaceholder()
        {
            string result;
            Assert.IsTrue(WidgetText.WrapText("", out result));
            Assert.AreEqual(" ", result);
        }

        [Test]
        public void MarkupTakesNoWidthWhenWrapping()
        {
            WidgetText.rectWidth = 40;
            WidgetText.supportEncoding = true;
            WidgetText.Update();
            string result;
            Assert.IsTrue(WidgetText.WrapText("[FF0000]abc[-] def", out result));
            Assert.AreEqual("[FF0000]abc[-]\ndef", result);
        }

        [Test]
        public void EndingALineTurnsATrailingSpaceIntoALineFeed()
        {
            StringBuilder one = new StringBuilder(" ");
            WidgetText.EndLine(one);
            Assert.AreEqual(" \n", one.ToString(), "one character: a line feed is appended");
            StringBuilder two = new StringBuilder("a ");
            WidgetText.EndLine(two);
            Assert.AreEqual("a\n", two.ToString());
            StringBuilder word = new StringBuilder("ab");
            WidgetText.ReplaceSpaceWithNewline(word);
            Assert.AreEqual("ab", word.ToString());
            WidgetText.EndLine(word);
            Assert.AreEqual("ab\n", word.ToString());
        }

        [TestCase("abc", 100, 0)]
        [TestCase("abcdef", 30, 3)]
        [TestCase("abcdef", 35, 3)]
        [TestCase("abcdef", 45, 2)]
        [TestCase("", 30, 0)]
        [TestCase("abc", 0, 0)]
        public void TheTailThatFitsStartsAtTheOffset(string text, int width, int offset)
        {
            WidgetText.rectWidth = width;
            WidgetText.Update();
            Assert.AreEqual(offset, WidgetText.CalculateOffsetToFit(text));
            if (width > 0)
                Assert.AreEqual(text.Substring(offset), WidgetText.GetEndOfLineThatFits(text));
        }
    }
}
