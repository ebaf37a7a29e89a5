using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace WidgetsTextTests
{
    // Opens the editing steps that the keyboard and the GUI events drive.
    public class TypingInput : UIInput
    {
        public void Type(string text) { Insert(text); }
        public void Backspace() { DoBackspace(); }
        public bool Key(Event ev) { return ProcessEvent(ev); }
        public void Select(int start, int end)
        {
            mSelectionStart = start;
            mSelectionEnd = end;
        }
        public int start { get { return mSelectionStart; } }
        public int end { get { return mSelectionEnd; } }
    }

    // Its own start takes the place of the field's, as the app's inputs do: its value is never
    // set.
    public class StartlessInput : TypingInput
    {
        protected new void Start()
        {
        }
    }

    [TestFixture]
    public class UIInputTests : TextFixture
    {
        int changes;
        int submits;

        [SetUp]
        public void Clear()
        {
            PlayerPrefs.DeleteAll();
            changes = 0;
            submits = 0;
        }

        [TearDown]
        public void ForgetInput()
        {
            UIInput.current = null;
            UIInput.selection = null;
            PlayerPrefs.DeleteAll();
            Engine.UseNoKeyboard();
        }

        TypingInput MakeInput(UIInput.Validation validation)
        {
            TypingInput input = Add<TypingInput>(Make("input"));
            input.validation = validation;
            EventDelegate.Add(input.changeCallbacks, () => ++changes);
            EventDelegate.Add(input.submitCallbacks, () => ++submits);
            return input;
        }

        // A single-line label five glyphs wide (10 units each), cutting what does not fit.
        TypingInput MakeField(string empty)
        {
            TypingInput input = MakeInput(UIInput.Validation.None);
            UILabel label = Add<UILabel>(Child(input.gameObject, "label"));
            UIFont font = MakeBitmapFont("font", 10, 10);
            label.bitmapFont = font;
            label.fontSize = font.defaultSize;
            label.SetDimensions(50, 10);
            label.overflowMethod = UILabel.Overflow.Clamp;
            label.maxLineCount = 1;
            label.pivot = UIWidget.Pivot.Left;
            label.text = empty;
            input.label = label;
            return input;
        }

        GameObject Child(GameObject parent, string name)
        {
            GameObject child = Make(name);
            child.transform.parent = parent.transform;
            return child;
        }

        // Without a label a selected field has nothing to show: its frames pass quietly, and what is
        // typed still reaches its value.
        [Test]
        public void ASelectedFieldWithoutALabelRunsItsFramesQuietly()
        {
            TypingInput input = MakeInput(UIInput.Validation.None);
            input.SendMessage("OnSelect", true);
            Assert.IsTrue(input.isSelected);
            string[] logged = Engine.LoggedDuring(() =>
            {
                Frame();
                Frame();
            }).Where(line => line.Contains("Exception")).ToArray();
            Assert.IsEmpty(logged);
            input.Type("ab");
            Assert.AreEqual("ab", input.value);
        }

        // Until its first frame a field made in code holds no value of its own: it reads as
        // empty, and selecting all of it selects nothing.
        [Test]
        public void AFieldMadeInCodeReadsAsEmptyBeforeItsFirstFrame()
        {
            TypingInput bare = MakeInput(UIInput.Validation.None);
            Assert.AreEqual(new[] { 0, 0, 0 }, new[] { bare.selectionStart, bare.selectionEnd, bare.cursorPosition });
            Assert.AreEqual("", bare.value);

            TypingInput field = MakeField("Name");
            Assert.IsTrue(field.Key(Key(KeyCode.A, EventModifiers.Control)));
            Assert.AreEqual(new[] { 0, 0 }, new[] { field.start, field.end });
            field.Type("ab");
            Assert.AreEqual("ab", field.value);
        }

        // A field that never started holds no value of its own: an input method's first
        // composition still selects what it composes.
        [Test]
        public void AFirstCompositionInAFieldThatNeverStartedSelectsIt()
        {
            StartlessInput input = Add<StartlessInput>(Make("input"));
            input.SendMessage("OnSelect", true);
            try
            {
                Engine.SetCompositionString("ka");
                string[] thrown = Engine.LoggedDuring(Frame).Where(line => line.Contains("Exception")).ToArray();
                Assert.IsEmpty(thrown);
                Assert.AreEqual(2, input.end);
            }
            finally
            {
                Engine.SetCompositionString("");
            }
        }

        static Event Key(KeyCode key, EventModifiers modifiers)
        {
            Event ev = new Event();
            ev.type = EventType.KeyDown;
            ev.keyCode = key;
            ev.modifiers = modifiers;
            return ev;
        }

        static void Frame()
        {
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
        }

        // Types one character at a time, as the keyboard does.
        static string Typed(TypingInput input, string keys)
        {
            foreach (char c in keys)
                input.Type(c.ToString());
            return input.value;
        }

        [TestCase(UIInput.Validation.Integer, "-1-", "-1", TestName = "a minus sign only first")]
        [TestCase(UIInput.Validation.Integer, "1-2", "12", TestName = "a minus sign after a digit is rejected")]
        [TestCase(UIInput.Validation.Decimal, "-1.5.2", "-1.52", TestName = "a second point is rejected")]
        [TestCase(UIInput.Validation.Lowercase, "A1b", "a1b", TestName = "capitals become small letters")]
        [TestCase(UIInput.Validation.Alphanumeric, "a-b_9\u00e9", "ab9", TestName = "ASCII letters and digits only")]
        [TestCase(UIInput.Validation.PersonName, "ab cd", "Ab Cd", TestName = "names start with capitals")]
        [TestCase(UIInput.Validation.PersonName, "ab  cd", "Ab Cd", TestName = "a second space is rejected")]
        [TestCase(UIInput.Validation.PersonName, "o'ne'il", "O'neil", TestName = "one apostrophe at most")]
        [TestCase(UIInput.Validation.None, "any 1.2-x", "any 1.2-x", TestName = "no rule takes everything")]
        public void ValidationTable(UIInput.Validation validation, string keys, string expected)
        {
            TypingInput input = MakeInput(validation);
            Assert.AreEqual(expected, Typed(input, keys));
            Assert.AreEqual(expected, input.Validate(keys), "a whole text filters alike");
        }

        [Test]
        public void ACharacterLimitCutsAssignedTextAndStopsInsertion()
        {
            TypingInput input = MakeInput(UIInput.Validation.None);
            input.characterLimit = 3;
            input.value = "abcdef";
            Assert.AreEqual("abc", input.value);
            input.Select(1, 1);
            input.Type("x");
            Assert.AreEqual("abc", input.value, "a full field takes nothing and keeps the text right of the caret");
        }

        [Test]
        public void TheSameValueTwiceReportsOneChange()
        {
            TypingInput input = MakeInput(UIInput.Validation.None);
            input.value = "same";
            input.value = "same";
            Assert.AreEqual(1, changes);
        }

        [Test]
        public void ABackspaceInsideInsertedTextRemovesTheLastCharacterBuiltWithOneReport()
        {
            TypingInput input = MakeInput(UIInput.Validation.None);
            input.value = "ab";
            changes = 0;
            input.Select(2, 2);
            input.Type("cd\bz");
            Assert.AreEqual("abcz", input.value, "the deletion lasts");
            Assert.AreEqual(1, changes, "one change report");
            Assert.AreEqual(4, input.end);
            input.Type("\b\b\b\b\b");
            Assert.AreEqual("", input.value, "never past the start");
        }

        [Test]
        public void BackspaceAtTheStartAndDeleteAtTheEndDoNothing()
        {
            TypingInput input = MakeInput(UIInput.Validation.None);
            input.value = "ab";
            changes = 0;
            input.Select(0, 0);
            input.Backspace();
            Assert.AreEqual("ab", input.value);
            Assert.AreEqual(0, changes);
        }

        [Test]
        public void SavedTextIsFilteredOnLoad()
        {
            PlayerPrefs.SetString("field", "12x345");
            TypingInput input = MakeInput(UIInput.Validation.Integer);
            input.characterLimit = 4;
            input.prefsKey = "field";
            input.LoadValue();
            Assert.AreEqual("1234", input.value);
        }

        [Test]
        public void AThrowingChangeCallbackLeavesNoCurrent()
        {
            TypingInput input = MakeInput(UIInput.Validation.None);
            EventDelegate.Add(input.changeCallbacks, () => { throw new System.InvalidOperationException("a callback that throws"); });
            Assert.Throws<System.InvalidOperationException>(() => input.value = "x");
            Assert.IsNull(UIInput.current);
            TypingInput other = MakeInput(UIInput.Validation.None);
            int before = changes;
            other.value = "y";
            Assert.AreEqual(before + 1, changes, "later changes are reported");
        }
    
        [Test]
        public void APasswordShowsOneAsteriskACharacterAndTheEmptyTextWhenEmpty()
        {
            TypingInput input = MakeField("Your name");
            input.inputType = UIInput.InputType.Password;
            input.value = "abc";
            Assert.AreEqual("***", input.label.text);
            input.value = "";
            Assert.AreEqual("Your name", input.label.text, "the label's own text is the empty text");
        }

        [Test]
        public void AJustifiedLabelIsAlignedLeftWithAWarning()
        {
            TypingInput input = MakeField("");
            input.label.alignment = WidgetText.Alignment.Justified;
            string[] warnings = TextErrors(() => { string v = input.value; });
            Assert.AreEqual(new[] { "A text field's label cannot be justified: input now aligns its label to the left" }, warnings);
            Assert.AreEqual(WidgetText.Alignment.Left, input.label.alignment);
        }

        [TestCase(KeyCode.LeftArrow, EventModifiers.Shift, 3, 2, TestName = "shift and left extend the selection")]
        [TestCase(KeyCode.LeftArrow, EventModifiers.None, 2, 2, TestName = "left alone collapses it")]
        [TestCase(KeyCode.RightArrow, EventModifiers.None, 4, 4, TestName = "right moves the caret")]
        [TestCase(KeyCode.Home, EventModifiers.None, 0, 0, TestName = "home goes to the start of a single line")]
        [TestCase(KeyCode.End, EventModifiers.Shift, 3, 5, TestName = "shift and end select to the end")]
        [TestCase(KeyCode.A, EventModifiers.Control, 0, 5, TestName = "control and A select everything")]
        public void MovementKeys(KeyCode key, EventModifiers modifiers, int start, int end)
        {
            TypingInput input = MakeField("");
            input.value = "abcde";
            input.Select(3, 3);
            Assert.IsTrue(input.Key(Key(key, modifiers)));
            Assert.AreEqual(start, input.start);
            Assert.AreEqual(end, input.end);
        }

        [Test]
        public void EditingKeys()
        {
            TypingInput input = MakeField("");
            input.value = "abc";
            changes = 0;
            input.Select(3, 3);
            input.Key(Key(KeyCode.Delete, EventModifiers.None));
            Assert.AreEqual("abc", input.value, "delete at the end does nothing");
            input.Key(Key(KeyCode.Backspace, EventModifiers.None));
            Assert.AreEqual("ab", input.value);
            Assert.IsTrue(input.Key(Key(KeyCode.V, EventModifiers.None)), "a letter without control is the table's");
            Assert.AreEqual("ab", input.value, "it arrives as typed text instead");
            Assert.IsFalse(input.Key(Key(KeyCode.F1, EventModifiers.None)));
            input.Key(Key(KeyCode.Return, EventModifiers.None));
            Assert.AreEqual(1, submits, "return submits a single-line field");
            Assert.AreEqual(KeyCode.None, UICamera.currentKey);
        }

        [Test]
        public void ASingleLineClampedFieldScrollsToKeepTheCaretInView()
        {
            Engine.UseRecordingKeyboard();
            TypingInput input = MakeField("");
            input.hideKeyboardInput = true;
            input.value = "abcdefghij";
            input.SendMessage("OnSelect", true);
            Frame();
            Frame();
            Assert.AreEqual(10, input.end, "the selection start selects everything");
            Assert.AreEqual("fghij", input.label.text, "the end in view");
            Assert.AreEqual(UIWidget.Pivot.Right, input.label.pivot, "pivoted to the right side");
            for (int i = 0; i < 6; ++i)
                input.Key(Key(KeyCode.LeftArrow, EventModifiers.None));
            Assert.AreEqual(4, input.end);
            Assert.IsTrue(input.label.text.StartsWith("e"), "the caret's character is the first shown: " + input.label.text);
            Assert.AreEqual(UIWidget.Pivot.Left, input.label.pivot);
        }

        [TestCase(false, 1, TestName = "done submits")]
        [TestCase(true, 0, TestName = "cancel does not")]
        public void TheTouchKeyboardTypesAndEndsTheEditing(bool cancel, int expectedSubmits)
        {
            Engine.UseRecordingKeyboard();
            TypingInput input = MakeField("");
            input.value = "ab";
            input.SendMessage("OnSelect", true);
            Frame();
            Assert.AreEqual(1, Engine.KeyboardOpenCount(), "the selection opens the keyboard");
            StringAssert.Contains("text='ab'", Engine.LastKeyboardParams());
            Frame();
            Engine.FinishKeyboard(cancel);
            Frame();
            Assert.AreEqual(expectedSubmits, submits);
            Assert.AreEqual("ab", input.value);
        }
    }
}
