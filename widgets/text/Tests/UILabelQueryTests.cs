using NUnit.Framework;
using VuzerAroved;

namespace WidgetsTextTests
{
    // Queries over a top-left label of 10-unit glyphs and 20-unit lines, 60 units wide.
    [TestFixture]
    public class UILabelQueryTests : TextFixture
    {
        UILabel MakeLabel(string text)
        {
            UIFont font = MakeBitmapFont("font", 20, 10);
            UILabel label = Add<UILabel>(Make("label"));
            label.bitmapFont = font;
            label.fontSize = 20;
            label.pivot = UIWidget.Pivot.TopLeft;
            label.overflowMethod = UILabel.Overflow.FitHeight;
            label.SetDimensions(60, 20);
            label.text = text;
            return label;
        }

        [TestCase(2, "one")]
        [TestCase(3, null)]
        [TestCase(5, "two")]
        [TestCase(10, "three")]
        [TestCase(-1, null)]
        [TestCase(16, null)]
        public void TheWordAroundACharacterComesWithoutMarkup(int index, string word)
        {
            UILabel label = MakeLabel("one two [b]three");
            Assert.AreEqual(word, label.GetWordAtCharacterIndex(index));
        }

        [TestCase(12, "b")]
        [TestCase(3, "b", TestName = "on the opening's first character")]
        [TestCase(6, "b", TestName = "on the opening's fifth character")]
        [TestCase(2, null)]
        [TestCase(22, "b")]
        [TestCase(40, null)]
        public void TheLinkOfACharacterIsTheLastOpeningBeforeIt(int index, string url)
        {
            UILabel label = MakeLabel("ab [url=b]link[/url] after");
            Assert.AreEqual(url, label.GetUrlAtCharacterIndex(index));
        }

        // The opening takes no room: a tap on the left half of the link's first letter is nearest
        // the point of the opening's first character; one on the second letter is inside the link.
        [TestCase(1f)]
        [TestCase(4f)]
        [TestCase(16f)]
        public void ATapOnALinksFirstLetterReportsTheLink(float x)
        {
            UILabel label = MakeLabel("[url=b]link[/url]");
            Assert.AreEqual("b", label.GetUrlAtPosition(new Vector2(x, -10f)));
        }

        [Test]
        public void TheCharacterUnderAPointIsTheNearestSide()
        {
            UILabel label = MakeLabel("abc def");
            Assert.AreEqual("abc\ndef", label.processedText);
            Assert.AreEqual(1, label.GetCharacterIndexAtPosition(new Vector2(12f, -10f)));
            Assert.AreEqual(5, label.GetCharacterIndexAtPosition(new Vector2(14f, -31f)));
            label.cachedTransform.localScale = new Vector3(2f, 2f, 1f);
            Vector3 world = label.cachedTransform.TransformPoint(new Vector3(35f, -5f, 0f));
            Assert.AreEqual(3, label.GetCharacterIndexAtPosition(world), "a world point, turned into the label's space");
        }

        [TestCase(1, KeyCode.UpArrow, 0)]
        [TestCase(5, KeyCode.DownArrow, 7)]
        [TestCase(1, KeyCode.DownArrow, 5)]
        [TestCase(5, KeyCode.UpArrow, 1)]
        [TestCase(6, KeyCode.Home, 4)]
        [TestCase(5, KeyCode.End, 7)]
        [TestCase(2, KeyCode.End, 3)]
        [TestCase(2, KeyCode.A, 2)]
        public void CaretKeysMoveByLinesAndToLineEnds(int index, KeyCode key, int moved)
        {
            UILabel label = MakeLabel("abc def");
            Assert.AreEqual(moved, label.GetCharacterIndex(index, key));
        }

        [Test]
        public void AnEmptyLabelAnswersZero()
        {
            UILabel label = MakeLabel("");
            Assert.AreEqual(0, label.GetCharacterIndexAtPosition(Vector2.zero));
            Assert.AreEqual(0, label.GetCharacterIndex(3, KeyCode.UpArrow));
        }

        [Test]
        public void TheOverlayDrawsTheCaretAloneOrWithTheSelectionInTheMiddleTexel()
        {
            UILabel label = MakeLabel("abcdefgh");
            label.SetDimensions(100, 20);
            UIGeometry caret = new UIGeometry();
            UIGeometry highlight = new UIGeometry();
            label.PrintOverlay(3, 3, caret, highlight, Color.red, Color.blue);
            Assert.AreEqual(4, caret.vertices.size);
            Assert.AreEqual(0, highlight.vertices.size);
            Assert.AreEqual(new Vector3(29f, -20f), caret.vertices[0]);
            label.PrintOverlay(3, 7, caret, highlight, Color.red, new Color(0f, 0f, 1f, 0.5f));
            Assert.AreEqual(4, caret.vertices.size, "both cleared first");
            Assert.AreEqual(4, highlight.vertices.size);
            Assert.AreEqual(new Vector3(30f, -20f), highlight.vertices[0]);
            Assert.AreEqual(new Vector3(70f, 0f), highlight.vertices[2]);
            for (int i = 0; i < 4; ++i)
            {
                Assert.AreEqual(new Vector2(0.5f, 0.5f), caret.texCoords[i]);
                Assert.AreEqual(new Vector2(0.5f, 0.5f), highlight.texCoords[i]);
                Assert.AreEqual(new Color32(0, 0, 255, 127), highlight.colors[i]);
                Assert.AreEqual(new Color32(255, 0, 0, 255), caret.colors[i]);
            }
            label.PrintOverlay(3, 7, caret, null, Color.red, Color.blue);
            Assert.AreEqual(4, caret.vertices.size, "the caret alone without a highlight geometry");
        }
    }
}
