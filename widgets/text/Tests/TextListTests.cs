using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsTextTests
{
    // Records the typewriters that report their end.
    public class FinishLog : RezuZarozuzer
    {
        public static List<string> calls = new List<string>();

        public void Finished() { calls.Add(TypewriterEffect.current.name); }
    }

    public abstract class TimedTextFixture : TextFixture
    {
        protected const float FrameSeconds = 0.05f;

        protected static void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                Engine.StepTimeFrames(1, FrameSeconds);
                Engine.RunScriptFrames(1, FrameSeconds);
            }
        }

        // Lines 20 high and characters 10 wide.
        protected UILabel MakeLabel(string name, int width, int height)
        {
            UILabel label = Add<UILabel>(Make(name));
            label.bitmapFont = MakeBitmapFont(name + " font", 20, 10);
            label.fontSize = 20;
            label.overflowMethod = UILabel.Overflow.Clamp;
            label.SetDimensions(width, height);
            return label;
        }
    }

    [TestFixture]
    public class TextListTests : TimedTextFixture
    {
        UITextList MakeList(int height, UITextList.Style style)
        {
            UILabel label = MakeLabel("lines", 200, height);
            UITextList list = Add<UITextList>(label.gameObject);
            list.style = style;
            Frames(1);
            return list;
        }

        static void AddNumbers(UITextList list, int count)
        {
            for (int i = 1; i <= count; ++i)
                list.Add(i.ToString());
        }

        [TestCase(0f, "1\n2\n3")]
        [TestCase(1f, "8\n9\n10")]
        [TestCase(0.5f, "5\n6\n7")]
        public void TheScrollValueChoosesTheWindowOfLines(float scroll, string shown)
        {
            UITextList list = MakeList(60, UITextList.Style.Text);
            AddNumbers(list, 10);
            list.scrollValue = scroll;
            Assert.AreEqual(shown, list.textLabel.text);
        }

        // A history of none or fewer still shows the paragraph just added.
        [TestCase(2, "B\nC")]
        [TestCase(1, "C")]
        [TestCase(0, "C")]
        [TestCase(-1, "C")]
        public void AFullHistoryDropsItsOldestParagraph(int history, string shown)
        {
            UITextList list = MakeList(60, UITextList.Style.Text);
            list.paragraphHistory = history;
            list.Add("A");
            list.Add("B");
            list.Add("C");
            Assert.AreEqual(shown, list.textLabel.text);
        }

        [Test]
        public void ParagraphsWrapAtTheLabelsWidthAndAChatStartsAtTheEnd()
        {
            UITextList list = MakeList(40, UITextList.Style.Chat);
            Assert.AreEqual(UIWidget.Pivot.BottomLeft, list.textLabel.pivot);
            list.textLabel.width = 50;
            Frames(1);
            list.Add("aaa bbb ccc");
            Assert.AreEqual(1f, list.scrollValue);
            Assert.AreEqual("bbb\nccc", list.textLabel.text);
        }

        [Test]
        public void ScrollingClampsTheValueAndWheelAndDragMoveByLines()
        {
            UITextList list = MakeList(60, UITextList.Style.Text);
            AddNumbers(list, 10);
            list.scrollValue = 2f;
            Assert.AreEqual(1f, list.scrollValue);
            list.OnScroll(7f / 20f * 0.5f);
            Assert.AreEqual(0.5f, list.scrollValue, 1e-5f, "the wheel scrolls up by half the hidden lines");
            list.OnDrag(new Vector2(0f, 20f * 3.5f));
            Assert.AreEqual(1f, list.scrollValue, 1e-5f, "a drag up by three and a half lines");
        }

        [Test]
        public void ClearingEmptiesTheLabel()
        {
            UITextList list = MakeList(60, UITextList.Style.Text);
            AddNumbers(list, 3);
            list.Clear();
            Assert.AreEqual("", list.textLabel.text);
        }
    }

    [TestFixture]
    public class TypewriterTests : TimedTextFixture
    {
        [SetUp]
        public void ForgetFinishes()
        {
            FinishLog.calls.Clear();
        }

        TypewriterEffect MakeTypewriter(string text)
        {
            UILabel label = MakeLabel("typed", 400, 200);
            label.text = text;
            TypewriterEffect effect = Add<TypewriterEffect>(label.gameObject);
            effect.charsPerSecond = 10;
            FinishLog log = Add<FinishLog>(label.gameObject);
            EventDelegate.Add(effect.onFinished, log.Finished);
            return effect;
        }

        // The label's text at each frame, with the unscaled time of the frame.
        static List<KeyValuePair<float, string>> Record(UILabel label, int frames)
        {
            List<KeyValuePair<float, string>> seen = new List<KeyValuePair<float, string>>();
            for (int i = 0; i < frames; ++i)
            {
                Frames(1);
                seen.Add(new KeyValuePair<float, string>(RealTime.time, label.text));
            }
            return seen;
        }

        // How long the label showed a text, measured from the frame it first showed it.
        static float Shown(List<KeyValuePair<float, string>> seen, string text)
        {
            int first = seen.FindIndex(s => s.Value == text);
            Assert.GreaterOrEqual(first, 0, "never showed \"" + text + "\"");
            int next = seen.FindIndex(first, s => s.Value != text);
            Assert.Greater(next, first, "still showing \"" + text + "\" at the end");
            return seen[next].Key - seen[first].Key;
        }

        [Test]
        public void ASentenceEndFollowedBySpacePausesButAPeriodInANumberDoesNot()
        {
            TypewriterEffect effect = MakeTypewriter("Hi. Go 3.5");
            effect.delayOnPeriod = 1f;
            List<KeyValuePair<float, string>> seen = Record(effect.GetComponent<UILabel>(), 60);
            Assert.AreEqual(1.1f, Shown(seen, "Hi."), FrameSeconds * 1.5f);
            Assert.AreEqual(0.1f, Shown(seen, "Hi. Go 3."), FrameSeconds * 1.5f);
            Assert.AreEqual("Hi. Go 3.5", seen.Last().Value);
            Assert.AreEqual(new[] { "typed" }, FinishLog.calls);
            Assert.IsFalse(effect.isActive);
        }

        [Test]
        public void ALineBreakTakesItsOwnPause()
        {
            TypewriterEffect effect = MakeTypewriter("a\nb");
            effect.delayOnNewLine = 0.5f;
            List<KeyValuePair<float, string>> seen = Record(effect.GetComponent<UILabel>(), 30);
            Assert.AreEqual(0.6f, Shown(seen, "a\n"), FrameSeconds * 1.5f);
        }

        [Test]
        public void FinishShowsTheWholeTextAndReportsOnce()
        {
            TypewriterEffect effect = MakeTypewriter("Hello there");
            Frames(3);
            Assert.AreNotEqual("Hello there", effect.GetComponent<UILabel>().text);
            effect.Finish();
            effect.Finish();
            Frames(2);
            Assert.AreEqual("Hello there", effect.GetComponent<UILabel>().text);
            Assert.AreEqual(new[] { "typed" }, FinishLog.calls);
        }

        [Test]
        public void KeepingFullDimensionsWritesTheRestInvisibly()
        {
            TypewriterEffect effect = MakeTypewriter("abc");
            effect.keepFullDimensions = true;
            Frames(1);
            Assert.AreEqual("a[00]bc", effect.GetComponent<UILabel>().text);
        }

        [Test]
        public void FadingPiecesAreWrittenWithTheirAlphaUntilTheyAreWhole()
        {
            TypewriterEffect effect = MakeTypewriter("ab");
            effect.charsPerSecond = 20;
            effect.fadeInTime = 0.2f;
            Frames(1);
            StringAssert.StartsWith("[", effect.GetComponent<UILabel>().text);
            Frames(20);
            Assert.AreEqual("ab", effect.GetComponent<UILabel>().text);
            Assert.AreEqual(new[] { "typed" }, FinishLog.calls);
        }

        [Test]
        public void ResettingStartsOverWithTheLabelsCurrentText()
        {
            TypewriterEffect effect = MakeTypewriter("abc");
            Frames(1);
            effect.Finish();
            effect.GetComponent<UILabel>().text = "xyz";
            effect.ResetToBeginning();
            Frames(1);
            Assert.AreEqual("x", effect.GetComponent<UILabel>().text);
        }
    }
}
