using NUnit.Framework;
using VuzerAroved;

namespace WidgetsTextTests
{
    [TestFixture]
    public class WidgetTextMarkupTests : TextFixture
    {
        [TestCase(32, true)]
        [TestCase(8202, true)]
        [TestCase(8203, true)]
        [TestCase(9, false)]
        [TestCase(160, false)]
        [TestCase(10, false)]
        public void SpacesAreTheSpaceAndTheHairAndZeroWidthSpaces(int ch, bool space)
        {
            Assert.AreEqual(space, WidgetText.IsSpace(ch));
        }

        [Test]
        public void StyleTagsAreConsumedAndSetTheirFlagBetweenThem()
        {
            string text = "[b]bold[/b]";
            int sub = 0;
            bool bold = false, italic = false, underline = false, strike = false;
            int index = 0;
            Assert.IsTrue(WidgetText.ParseSymbol(text, ref index, null, false, ref sub, ref bold, ref italic, ref underline, ref strike));
            Assert.AreEqual(3, index);
            Assert.IsTrue(bold);
            index = 7;
            Assert.IsTrue(WidgetText.ParseSymbol(text, ref index, null, false, ref sub, ref bold, ref italic, ref underline, ref strike));
            Assert.AreEqual(11, index);
            Assert.IsFalse(bold);
        }

        // (tag, consumed, characters consumed, colours on the stack after it, the top colour)
        public static readonly object[] ColourTags =
        {
            new object[] { "[FF0000]", true, 8, 2, new Color(1f, 0f, 0f, 1f) },
            new object[] { "[ff0000]", true, 8, 2, new Color(1f, 0f, 0f, 1f) },
            new object[] { "[FF000080]", true, 10, 2, new Color(1f, 0f, 0f, 128f / 255f) },
            new object[] { "[GG0000]", false, 0, 1, Color.white },
            new object[] { "[-]", true, 3, 1, Color.white },
        };

        [TestCaseSource("ColourTags")]
        public void ColourTagsPushValidColoursOnly(string tag, bool consumed, int length, int stackSize, Color top)
        {
            BetterList<Color> stack = new BetterList<Color>();
            stack.Add(Color.white);
            int sub = 0;
            bool bold = false, italic = false, underline = false, strike = false;
            int index = 0;
            Assert.AreEqual(consumed, WidgetText.ParseSymbol(tag + "x", ref index, stack, false, ref sub, ref bold, ref italic, ref underline, ref strike));
            Assert.AreEqual(length, index);
            Assert.AreEqual(stackSize, stack.size);
            AssertColor(top, stack[stack.size - 1]);
        }

        static void AssertColor(Color expected, Color actual)
        {
            Assert.AreEqual(expected.r, actual.r, 1e-6f, "red");
            Assert.AreEqual(expected.g, actual.g, 1e-6f, "green");
            Assert.AreEqual(expected.b, actual.b, 1e-6f, "blue");
            Assert.AreEqual(expected.a, actual.a, 1e-6f, "alpha");
        }

        [Test]
        public void APopTakesOffThePushedColourOnly()
        {
            BetterList<Color> stack = new BetterList<Color>();
            stack.Add(Color.white);
            int index = 0;
            int sub = 0;
            bool b = false, i = false, u = false, s = false;
            string text = "[FF0000]a[-]";
            Assert.IsTrue(WidgetText.ParseSymbol(text, ref index, stack, false, ref sub, ref b, ref i, ref u, ref s));
            index = 9;
            Assert.IsTrue(WidgetText.ParseSymbol(text, ref index, stack, false, ref sub, ref b, ref i, ref u, ref s));
            Assert.AreEqual(1, stack.size);
            Assert.AreEqual(Color.white, stack[0]);
        }

        [Test]
        public void ASixDigitColourInheritsTheAlphaBelowAndIsPremultipliedOnRequest()
        {
            BetterList<Color> stack = new BetterList<Color>();
            stack.Add(new Color(1f, 1f, 1f, 0.5f));
            int index = 0;
            int sub = 0;
            bool b = false, i = false, u = false, s = false;
            Assert.IsTrue(WidgetText.ParseSymbol("[FF0000]", ref index, stack, true, ref sub, ref b, ref i, ref u, ref s));
            Color top = stack[1];
            Assert.AreEqual(0.5f, top.r, 1e-6f);
            Assert.AreEqual(0f, top.g);
            Assert.AreEqual(0.25f, top.a, 1e-6f);
        }

        // Tags with the same opening but other lengths are tried by length; none of these throw.
        [TestCase("[sub]", 5, true)]
        [TestCase("[/sup]", 6, true)]
        [TestCase("[/url]", 6, true)]
        [TestCase("[url=http://x]", 14, true)]
        [TestCase("[url=never closed", 17, true)]
        [TestCase("[url=", 0, false)]
        [TestCase("[", 0, false)]
        [TestCase("[x]", 0, false)]
        [TestCase("[b", 0, false)]
        [TestCase("[\uD800]", 0, false)]
        [TestCase("[\uDC00\uD800]", 4, true)]
        [TestCase("[\uD83D\uDE00FF00]", 0, false)]
        [TestCase("[12345]", 0, false)]
        public void TagsAreRecognisedByLengthAndNothingThrows(string text, int consumedTo, bool consumed)
        {
            int index = 0;
            Assert.AreEqual(consumed, WidgetText.ParseSymbol(text, ref index));
            Assert.AreEqual(consumedTo, index);
        }

        [TestCase("[b]a[/b] [FF0000]red[-] [80]half", "a red half")]
        [TestCase("[url=x]link[/url] [GG0000]", "link [GG0000]")]
        [TestCase("plain [", "plain [")]
        [TestCase("[url=", "[url=")]
        [TestCase("[u][s][i]x[/i][/s][/u][sup]2[/sup][sub]1[/sub]", "x21")]
        [TestCase("[url=rest of the text", "")]
        public void StrippingRemovesEveryRecognisedTag(string text, string stripped)
        {
            Assert.AreEqual(stripped, WidgetText.StripSymbols(text));
        }

        [Test]
        public void StrippingNullGivesNull()
        {
            Assert.IsNull(WidgetText.StripSymbols(null));
        }

        [Test]
        public void ColoursEncodeAsUpperCaseDigitsAndParseBack()
        {
            Color c = new Color(1f, 128f / 255f, 0f, 64f / 255f);
            Assert.AreEqual("FF8000", WidgetText.EncodeColor24(c));
            Assert.AreEqual("FF8000", WidgetText.EncodeColor(c));
            Assert.AreEqual("FF800040", WidgetText.EncodeColor32(c));
            Assert.AreEqual("40", WidgetText.EncodeAlpha(c.a));
            Assert.AreEqual("FF", WidgetText.EncodeAlpha(2f));
            Assert.AreEqual("00", WidgetText.EncodeAlpha(-1f));
            AssertColor(new Color(1f, 128f / 255f, 0f, 1f), WidgetText.ParseColor24("FF8000", 0));
            AssertColor(c, WidgetText.ParseColor32("xFF800040", 1));
            Assert.AreEqual(128f / 255f, WidgetText.ParseAlpha("[80]", 0), 1e-6f);
            Assert.AreEqual(1f, WidgetText.ParseAlpha("[", 0));
        }
    }
}
