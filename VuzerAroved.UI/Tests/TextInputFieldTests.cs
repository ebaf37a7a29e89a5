using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;
using Text = VuzerAroved.UI.Text;

namespace VuzerArovedUITests
{
    // An input field whose protected edit steps and display state the tests can reach.
    public class ProbeInputField : InputField
    {
        public TouchScreenKeyboard keyboard { get { return m_TouchKeyboard; } }
        public int visibleStart { get { return m_VisibleStart; } }
        public int visibleEnd { get { return m_VisibleEnd; } }
        public TextGenerator inputGenerator { get { return cachedInputTextGenerator; } }

        public void Paste(string input) { Append(input); }

        // Each character the one-character append is handed, when a test asks to see them.
        public List<char> appended;
        protected override void Append(char input)
        {
            if (appended != null)
                appended.Add(input);
            base.Append(input);
        }
        public string Selected() { return GetSelectedString(); }
        public string Press(string key) { return KeyPressed(Event.KeyboardEvent(key)).ToString(); }

        // The caret or selection mesh as the graphic stage builds it.
        public Vector3[] CaretMesh()
        {
            Rebuild(CanvasUpdate.GraphicLate);
            return mesh.vertices;
        }
    }

    // Input fields on a 200 x 100 overlay canvas: a field of kWidth x 30 at the centre whose
    // stretched label uses the build's test font. The host has no on-screen keyboard unless a
    // test installs the recording one, so editing goes through keys and pasted text.
    [TestFixture]
    public class TextInputFieldTests : UIFixture
    {
        const int kScreenWidth = 200;
        const int kScreenHeight = 100;
        const int kControl = 2;

        EventSystem m_System;
        Canvas m_Canvas;
        Font m_Font;
        List<string> m_Ended;

        [TestFixtureSetUp]
        public void StartDevice()
        {
            LoadContentShaders();
            NAssert.IsTrue(Engine.UseTestFonts(), "the build's test font configuration");
        }

        [SetUp]
        public void MakeSystem()
        {
            Engine.UseNoKeyboard();
            Engine.ClearGUIEvents();
            Engine.SetScreenSize(kScreenWidth, kScreenHeight);
            Engine.SetCanvasScreenSize(kScreenWidth, kScreenHeight);
            m_Font = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 16));
            m_Canvas = MakeObject("canvas").AddComponent<Canvas>();
            m_Canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            m_Canvas.gameObject.AddComponent<GraphicRaycaster>();
            m_System = MakeObject("system").AddComponent<EventSystem>();
            StandaloneInputModule module = m_System.gameObject.AddComponent<StandaloneInputModule>();
            module.forceModuleActive = true;
            m_Ended = new List<string>();
        }

        [TearDown]
        public void RestoreHost()
        {
            Engine.UseNoKeyboard();
            Engine.ClearGUIEvents();
            EventSystem.current = null;
            Engine.SetCanvasScreenSize(1024, 768);
        }

        ProbeInputField Make(float width = 100, InputField.LineType lineType = InputField.LineType.SingleLine, float height = 30)
        {
            GameObject go = MakeObject("field", m_Canvas.transform);
            ((RectTransform)go.transform).sizeDelta = new Vector2(width, height);
            GameObject label = MakeObject("label", go.transform);
            RectTransform labelRect = (RectTransform)label.transform;
            labelRect.anchorMin = Vector2.zero;
            labelRect.anchorMax = Vector2.one;
            labelRect.sizeDelta = Vector2.zero;
            label.AddComponent<CanvasRenderer>();
            Text text = label.AddComponent<Text>();
            text.font = m_Font;
            text.alignment = TextAnchor.UpperLeft;
            ProbeInputField field = go.AddComponent<ProbeInputField>();
            field.enabled = false;
            field.textComponent = text;
            field.lineType = lineType;
            field.enabled = true;
            field.onEndEdit.AddListener(ended => m_Ended.Add(ended));
            return field;
        }

        void Step(float seconds = 0.03f)
        {
            Engine.UpdateCanvases();
            Frame(seconds);
            Engine.EndInputFrame();
        }

        // Activation runs at the next late update.
        void Activate(ProbeInputField field)
        {
            field.ActivateInputField();
            Step();
            NAssert.IsTrue(field.isFocused);
        }

        static void Type(InputField field, string typed)
        {
            foreach (char c in typed)
            {
                Event e = new Event();
                e.type = EventType.KeyDown;
                e.character = c;
                field.ProcessEvent(e);
            }
            field.ForceLabelUpdate();
        }

        [TestCase(InputField.ContentType.IntegerNumber, "", 0, '-', "-")]
        [TestCase(InputField.ContentType.IntegerNumber, "-", 0, '-', "-")]
        [TestCase(InputField.ContentType.IntegerNumber, "-", 0, '5', "-")]
        [TestCase(InputField.ContentType.IntegerNumber, "-", 1, '5', "-5")]
        [TestCase(InputField.ContentType.IntegerNumber, "12", 1, '-', "12")]
        [TestCase(InputField.ContentType.IntegerNumber, "12", 2, '.', "12")]
        [TestCase(InputField.ContentType.DecimalNumber, "15", 1, '.', "1.5")]
        [TestCase(InputField.ContentType.DecimalNumber, "1.5", 3, '.', "1.5")]
        [TestCase(InputField.ContentType.Alphanumeric, "ab", 2, 'Z', "abZ")]
        [TestCase(InputField.ContentType.Alphanumeric, "ab", 2, '\u00e9', "ab")]
        [TestCase(InputField.ContentType.Alphanumeric, "ab", 2, '_', "ab")]
        [TestCase(InputField.ContentType.Name, "Ab ", 3, ' ', "Ab ")]
        [TestCase(InputField.ContentType.Name, "Ab ", 3, 'c', "Ab C")]
        [TestCase(InputField.ContentType.Name, "Ab", 2, 'C', "Abc")]
        [TestCase(InputField.ContentType.Name, "O", 1, '\'', "O'")]
        [TestCase(InputField.ContentType.Name, "O'b", 3, '\'', "O'b")]
        [TestCase(InputField.ContentType.Name, "Ab", 2, '1', "Ab")]
        [TestCase(InputField.ContentType.EmailAddress, "a@b", 3, '@', "a@b")]
        [TestCase(InputField.ContentType.EmailAddress, "a.", 2, '.', "a.")]
        [TestCase(InputField.ContentType.EmailAddress, "a", 1, '.', "a.")]
        [TestCase(InputField.ContentType.EmailAddress, "a", 1, '+', "a+")]
        [TestCase(InputField.ContentType.EmailAddress, "a", 1, ' ', "a")]
        [TestCase(InputField.ContentType.Standard, "a", 1, '%', "a%")]
        public void TypedCharactersAreValidatedByContentType(InputField.ContentType type, string before, int caret, char typed, string after)
        {
            ProbeInputField field = Make();
            field.contentType = type;
            field.text = before;
            Activate(field);
            field.caretPosition = caret;
            Type(field, typed.ToString());
            NAssert.AreEqual(after, field.text);
        }

        [TestCase("one two", 7, "backspace", "one tw", 6, 6)]
        [TestCase("one two", 0, "backspace", "one two", 0, 0)]
        [TestCase("one two", 0, "delete", "ne two", 0, 0)]
        [TestCase("one two", 7, "delete", "one two", 7, 7)]
        [TestCase("one two", 7, "^left", "one two", 4, 4)]
        [TestCase("one two", 0, "^right", "one two", 4, 4)]
        [TestCase("one two", 5, "^right", "one two", 7, 7)]
        [TestCase("one two", 3, "#home", "one two", 3, 0)]
        [TestCase("one two", 3, "#end", "one two", 3, 7)]
        [TestCase("one two", 3, "#left", "one two", 3, 2)]
        [TestCase("one two", 3, "up", "one two", 0, 0)]
        [TestCase("one two", 3, "down", "one two", 7, 7)]
        [TestCase("aaa\nbbb\nccc", 5, "up", "aaa\nbbb\nccc", 1, 1)]
        [TestCase("aaa\naaa\naaa", 5, "down", "aaa\naaa\naaa", 9, 9)]
        [TestCase("aaa\nbbb\nccc", 1, "up", "aaa\nbbb\nccc", 0, 0)]
        [TestCase("aaa\nbbb\nccc", 11, "up", "aaa\nbbb\nccc", 7, 7)]
        [TestCase("aaa\nbbb\nccc", 9, "#down", "aaa\nbbb\nccc", 9, 11)]
        public void KeysEditAndMoveTheCaret(string before, int caret, string key, string after, int anchor, int focus)
        {
            bool lines = before.IndexOf('\n') >= 0;
            ProbeInputField field = lines ? Make(100, InputField.LineType.MultiLineNewline, 80) : Make();
            field.text = before;
            Activate(field);
            field.caretPosition = caret;
            field.ForceLabelUpdate();
            NAssert.AreEqual("Continue", field.Press(key));
            NAssert.AreEqual(after, field.text);
            NAssert.AreEqual(anchor, field.selectionAnchorPosition, "anchor");
            NAssert.AreEqual(focus, field.selectionFocusPosition, "focus");
        }

        // A rect lower than one line lays out no character at all: the caret keys still move it
        // by the text's ends and never reach for a character record that is not there.
        [TestCase("up", 0, 0)]
        [TestCase("#up", 0, 0)]
        [TestCase("down", 7, 7)]
        public void CaretKeysInAFieldLowerThanALineKeepToTheEnds(string key, int anchor, int focus)
        {
            ProbeInputField field = Make(100, InputField.LineType.MultiLineNewline, 4);
            field.text = "aaa\nbbb";
            Activate(field);
            field.caretPosition = 0;
            field.ForceLabelUpdate();
            NAssert.AreEqual(0, field.inputGenerator.characterCount, "nothing fits");
            NAssert.AreEqual("Continue", field.Press(key));
            NAssert.AreEqual("aaa\nbbb", field.text);
            NAssert.AreEqual(anchor, field.selectionAnchorPosition, "anchor");
            NAssert.AreEqual(focus, field.selectionFocusPosition, "focus");
        }

        [Test]
        public void TheCaretFollowsTheLabelColourAndKeepsItsOwnWithoutALabel()
        {
            InputField bare = MakeObject("bare", m_Canvas.transform).AddComponent<InputField>();
            NAssert.AreEqual(new Color(50f / 255f, 50f / 255f, 50f / 255f, 1f), bare.caretColor);
            bare.caretColor = Color.red;
            NAssert.AreEqual(Color.red, bare.caretColor);

            ProbeInputField field = Make();
            field.textComponent.color = Color.green;
            NAssert.AreEqual(Color.green, field.caretColor);
            field.customCaretColor = true;
            field.caretColor = Color.blue;
            NAssert.AreEqual(Color.blue, field.caretColor);
        }

        [Test]
        public void ContentTypesSetTheirSettingsAndSingleSettingsTurnCustom()
        {
            ProbeInputField field = Make(100, InputField.LineType.MultiLineNewline);
            field.contentType = InputField.ContentType.Pin;
            NAssert.AreEqual(InputField.LineType.SingleLine, field.lineType);
            NAssert.AreEqual(InputField.InputType.Password, field.inputType);
            NAssert.AreEqual(TouchScreenKeyboardType.NumberPad, field.keyboardType);
            NAssert.AreEqual(InputField.CharacterValidation.Integer, field.characterValidation);

            field.contentType = InputField.ContentType.IntegerNumber;
            field.lineType = InputField.LineType.MultiLineSubmit;
            NAssert.AreEqual(InputField.ContentType.Custom, field.contentType);
            NAssert.AreEqual(InputField.CharacterValidation.Integer, field.characterValidation, "custom keeps the settings");

            field.contentType = InputField.ContentType.Standard;
            field.lineType = InputField.LineType.SingleLine;
            NAssert.AreEqual(InputField.ContentType.Standard, field.contentType);
            field.characterValidation = InputField.CharacterValidation.Alphanumeric;
            NAssert.AreEqual(InputField.ContentType.Custom, field.contentType);
        }

        [Test]
        public void ACustomValidatorReplacesTheBuiltInOne()
        {
            ProbeInputField field = Make();
            field.contentType = InputField.ContentType.IntegerNumber;
            field.onValidateInput = (current, index, added) => added == 'x' ? (char)0 : char.ToUpper(added);
            Activate(field);
            Type(field, "axb");
            NAssert.AreEqual("AB", field.text, "letters pass an integer field's custom validator");
        }

        [Test]
        public void TheLimitStopsTypingPastingAndNotTheTextSetter()
        {
            ProbeInputField field = Make();
            field.characterLimit = 3;
            Activate(field);
            Type(field, "abcd");
            NAssert.AreEqual("abc", field.text);
            field.Paste("xyz");
            NAssert.AreEqual("abc", field.text);
            field.text = "abcdef";
            NAssert.AreEqual("abcdef", field.text, "the setter stores the text whole");
            field.characterLimit = -4;
            NAssert.AreEqual(0, field.characterLimit);
        }

        // A full field still hands every pasted character to the one-character append and so to
        // the validator; only the insert drops what goes past the limit.
        [TestCase(0, "abcdef", "abcdef")]
        [TestCase(3, "abcdef", "abc")]
        [TestCase(2, "a\u0001b\tc\rd", "ab")]
        public void APasteHandsEveryCharacterToTheAppendAndTheValidator(int limit, string pasted, string kept)
        {
            ProbeInputField field = Make();
            field.characterLimit = limit;
            field.appended = new List<char>();
            List<char> validated = new List<char>();
            field.onValidateInput = (current, index, added) => { validated.Add(added); return added; };
            Activate(field);
            field.Paste(pasted);
            string handed = pasted.Replace("\u0001", "");
            NAssert.AreEqual(handed, new string(field.appended.ToArray()), "handed to the append");
            NAssert.AreEqual(handed, new string(validated.ToArray()), "seen by the validator");
            NAssert.AreEqual(kept, field.text);
        }

        [Test]
        public void ReturnFinishesASingleLineFieldOnceAndBreaksALineOnNewlineFields()
        {
            ProbeInputField single = Make();
            Activate(single);
            Type(single, "ab");
            Engine.QueueKeyEvent(13, 0, 0);
            Step();
            NAssert.IsFalse(single.isFocused);
            Step();
            CollectionAssert.AreEqual(new[] { "ab" }, m_Ended);

            ProbeInputField multi = Make(100, InputField.LineType.MultiLineNewline, 60);
            Activate(multi);
            Type(multi, "ab");
            Engine.QueueKeyEvent(13, 13, 0);
            Step();
            NAssert.IsTrue(multi.isFocused);
            NAssert.AreEqual("ab\n", multi.text);
            NAssert.AreEqual("Continue", multi.Press("return"));
        }

        [Test]
        public void EscapeRestoresTheTextEditingBeganWith()
        {
            ProbeInputField field = Make();
            field.text = "before";
            Activate(field);
            Type(field, "x");
            NAssert.AreEqual("x", field.text, "activation selects everything");
            Engine.QueueKeyEvent(27, 0, 0);
            Step();
            NAssert.IsFalse(field.isFocused);
            NAssert.IsTrue(field.wasCanceled);
            NAssert.AreEqual("before", field.text);
            CollectionAssert.AreEqual(new[] { "before" }, m_Ended);
        }

        [Test]
        public void TheSelectAllCommandSelectsEverything()
        {
            ProbeInputField field = Make();
            field.text = "abc";
            Activate(field);
            field.caretPosition = 1;
            Engine.QueueCommandEvent(14, "Copy");
            Step();
            NAssert.AreEqual("", field.Selected());
            Engine.QueueCommandEvent(13, "SelectAll");
            Step();
            NAssert.AreEqual("abc", field.Selected());
        }

        [Test]
        public void CopyingAPasswordPutsNothingOnTheClipboard()
        {
            ProbeInputField field = Make();
            field.text = "secret";
            Activate(field);
            NAssert.AreEqual("Continue", field.Press("^c"));
            NAssert.AreEqual("secret", GUIUtility.systemCopyBuffer);

            field.contentType = InputField.ContentType.Password;
            NAssert.AreEqual("Continue", field.Press("^c"));
            NAssert.AreEqual("", GUIUtility.systemCopyBuffer);

            GUIUtility.systemCopyBuffer = "in";
            field.Press("^v");
            NAssert.AreEqual("in", field.text, "pasting replaces the selection");
        }

        [Test]
        public void ShorteningTheTextClampsBothIndices()
        {
            ProbeInputField field = Make();
            field.text = "hello";
            Activate(field);
            field.selectionAnchorPosition = 0;
            field.selectionFocusPosition = 5;
            field.text = "hi";
            NAssert.AreEqual(0, field.selectionAnchorPosition);
            NAssert.AreEqual(2, field.selectionFocusPosition);
            NAssert.AreEqual("hi", field.Selected());
            field.Press("backspace");
            NAssert.AreEqual("", field.text);
        }

        [Test]
        public void TypingPastTheRightEdgeScrollsAndTheStartShowsAgain()
        {
            ProbeInputField field = Make(40);
            Activate(field);
            const string typed = "abcdefghijklmnopqrstuvwxyz";
            Type(field, typed);
            NAssert.Greater(field.visibleStart, 0);
            NAssert.AreEqual(typed.Length, field.visibleEnd, "the caret's character is the last one shown");
            NAssert.AreEqual(typed.Substring(field.visibleStart), field.textComponent.text);

            field.MoveTextStart(false);
            NAssert.AreEqual(0, field.visibleStart);
            StringAssert.StartsWith("abc", field.textComponent.text);
            NAssert.Less(field.textComponent.text.Length, typed.Length);
        }

        [Test]
        public void AShortMultiLineFieldShowsTheCaretsLines()
        {
            ProbeInputField field = Make(100, InputField.LineType.MultiLineNewline, 40);
            Activate(field);
            Type(field, "l1\nl2\nl3\nl4\nl5");
            NAssert.Greater(field.visibleStart, 0);
            NAssert.AreEqual('l', field.text[field.visibleStart], "the range starts at a line's first character");
            StringAssert.EndsWith("l5", field.textComponent.text);
            StringAssert.DoesNotStartWith("l1", field.textComponent.text);

            field.MoveTextStart(false);
            NAssert.AreEqual(0, field.visibleStart);
            StringAssert.StartsWith("l1", field.textComponent.text);
            StringAssert.DoesNotEndWith("l5", field.textComponent.text);
        }

        [Test]
        public void TheCaretStaysInsideTheTextRect()
        {
            ProbeInputField field = Make(40);
            field.caretBlinkRate = 0;
            Activate(field);
            Rect rect = field.textComponent.rectTransform.rect;
            foreach (string typed in new[] { "W", "WW", "WWWWWWW" })
            {
                field.text = typed;
                field.MoveTextEnd(false);
                Engine.UpdateCanvases();
                Vector3[] caret = field.CaretMesh();
                NAssert.AreEqual(4, caret.Length, typed);
                NAssert.LessOrEqual(caret[0].x, rect.xMax, typed);
                NAssert.GreaterOrEqual(caret[0].x, rect.xMin, typed);
            }
        }

        [TestCase(1f, new[] { true, false, true }, TestName = "BlinkingAtOnePerSecond")]
        [TestCase(0f, new[] { true, true, true }, TestName = "NoBlinkingAtRateZero")]
        public void TheCaretBlinksAndTypingShowsItAgain(float rate, bool[] shownAfter)
        {
            ProbeInputField field = Make();
            field.caretBlinkRate = rate;
            Activate(field);
            Type(field, "a");
            float[] steps = { 0.3f, 0.3f, 0.5f };
            for (int i = 0; i < steps.Length; i++)
            {
                Step(steps[i]);
                NAssert.AreEqual(shownAfter[i] ? 4 : 0, field.CaretMesh().Length, "after step " + i);
            }
            Step(0.5f);
            Type(field, "b");
            NAssert.AreEqual(4, field.CaretMesh().Length, "typing restarts the phase");
        }

        [Test]
        public void ASelectionOverThreeLinesIsThreeRectangles()
        {
            ProbeInputField field = Make(100, InputField.LineType.MultiLineNewline, 80);
            field.text = "aaa\nbbb\nccc";
            Activate(field);
            field.selectionAnchorPosition = 1;
            field.selectionFocusPosition = 10;
            field.ForceLabelUpdate();
            Engine.UpdateCanvases();
            Vector3[] quads = field.CaretMesh();
            NAssert.AreEqual(12, quads.Length);
            // Each line lower than the one before; the middle one starts at its first character.
            NAssert.Greater(quads[0].y, quads[4].y);
            NAssert.Greater(quads[4].y, quads[8].y);
            NAssert.Less(quads[4].x, quads[0].x);
            NAssert.AreEqual(quads[4].x, quads[8].x, 0.001f);
        }

        [Test]
        public void ADragLeftOfTheFieldStepsTheFocusEveryTwentiethOfASecond()
        {
            ProbeInputField field = Make(40);
            Activate(field);
            Type(field, "abcdefghijklmnopqrstuvwxyz");
            Engine.UpdateCanvases();
            int start = field.visibleStart;
            NAssert.Greater(start, 4);

            PointerEventData drag = new PointerEventData(m_System);
            drag.button = PointerEventData.InputButton.Left;
            drag.position = new Vector2(kScreenWidth / 2, kScreenHeight / 2);
            field.OnBeginDrag(drag);
            drag.position = new Vector2(kScreenWidth / 2 - 40, kScreenHeight / 2);
            field.OnDrag(drag);
            NAssert.AreEqual(start - 1, field.selectionFocusPosition, "the first step at once");

            // Frames of 0.03 s: a step every second frame.
            for (int frame = 1; frame <= 4; frame++)
                Step(0.03f);
            NAssert.AreEqual(start - 3, field.selectionFocusPosition);

            drag.position = new Vector2(kScreenWidth / 2, kScreenHeight / 2);
            field.OnDrag(drag);
            int inside = field.selectionFocusPosition;
            for (int frame = 1; frame <= 4; frame++)
                Step(0.03f);
            NAssert.AreEqual(inside, field.selectionFocusPosition, "back inside: no more steps");
            field.OnEndDrag(drag);
        }

        [Test]
        public void APressOnAFieldNotBeingEditedActivatesItWithoutMovingTheCaret()
        {
            ProbeInputField field = Make();
            field.text = "hello";
            PointerEventData press = new PointerEventData(m_System);
            press.button = PointerEventData.InputButton.Left;
            press.position = new Vector2(kScreenWidth / 2, kScreenHeight / 2);
            field.OnPointerDown(press);
            Step();
            NAssert.IsTrue(field.isFocused);
            NAssert.AreEqual("hello", field.Selected(), "activation selects everything");

            // Once editing, a press puts the caret at the nearest character boundary.
            press.position = new Vector2(kScreenWidth / 2 - 49, kScreenHeight / 2);
            field.OnPointerDown(press);
            NAssert.AreEqual(0, field.selectionAnchorPosition);
            NAssert.AreEqual(0, field.selectionFocusPosition);
            press.position = new Vector2(kScreenWidth / 2 + 49, kScreenHeight / 2);
            field.OnPointerDown(press);
            NAssert.AreEqual(5, field.caretPosition);
            NAssert.IsFalse(field.Selected().Length > 0);
        }

        [Test]
        public void ArbitraryPastedTextNeverThrows()
        {
            ProbeInputField field = Make();
            Activate(field);
            field.Paste("a\u0001b\u0003c\rd\uD800e\u007f");
            NAssert.AreEqual("abc\rd\uD800e\u007f", field.text, "control characters other than tab and line breaks are dropped");
            Engine.UpdateCanvases();

            string megabyte = new string('7', 1 << 20);
            field.text = "";
            field.contentType = InputField.ContentType.DecimalNumber;
            field.characterLimit = 5;
            field.Paste("1.2.3\u0000abc4567" + megabyte);
            NAssert.AreEqual("1.234", field.text);
            Engine.UpdateCanvases();
        }

        // Without a limit nothing cuts a long paste or a long keyboard text; with one, it cuts
        // them at the limit.
        [TestCase(0, 40000)]
        [TestCase(30000, 30000)]
        public void OnlyTheCharacterLimitCutsALongInput(int limit, int kept)
        {
            ProbeInputField field = Make();
            field.characterLimit = limit;
            Activate(field);
            string pasted = new string('7', 40000);
            field.Paste(pasted);
            NAssert.AreEqual(pasted.Substring(0, kept), field.text, "pasted");
            Engine.UpdateCanvases();

            Engine.UseRecordingKeyboard();
            ProbeInputField typed = Make();
            typed.characterLimit = limit;
            Activate(typed);
            typed.keyboard.text = new string('8', 40000);
            Step();
            NAssert.AreEqual(new string('8', kept), typed.text, "typed on the keyboard");
        }

        [Test]
        public void TheKeyboardPathValidatesCutsAndEnds()
        {
            Engine.UseRecordingKeyboard();
            ProbeInputField field = Make();
            field.contentType = InputField.ContentType.IntegerNumber;
            field.characterLimit = 3;
            field.text = "1";
            Activate(field);
            NAssert.AreEqual(1, Engine.KeyboardOpenCount());
            StringAssert.Contains("type=4", Engine.LastKeyboardParams());
            field.keyboard.text = "9a8\r76" + new string('5', 1 << 20);
            Step();
            NAssert.AreEqual("987", field.text);
            NAssert.AreEqual("987", field.keyboard.text, "the keyboard gets the result back");
            NAssert.AreEqual(3, field.caretPosition);
            NAssert.AreEqual("", string.Join(",", m_Ended.ToArray()));

            Engine.FinishKeyboard(true);
            Step();
            NAssert.IsFalse(field.isFocused);
            NAssert.IsTrue(field.wasCanceled);
            NAssert.AreEqual("1", field.text, "cancel restores the text");
            CollectionAssert.AreEqual(new[] { "1" }, m_Ended);

            // Typed and closed within one frame: the text still passes validation and the limit.
            Activate(field);
            field.keyboard.text = "4x3210";
            Engine.FinishKeyboard(false);
            Step();
            NAssert.IsFalse(field.isFocused);
            NAssert.IsFalse(field.wasCanceled);
            NAssert.AreEqual("432", field.text);
            CollectionAssert.AreEqual(new[] { "1", "432" }, m_Ended);
        }

        [Test]
        public void AReturnOnAKeyboardThatSubmitsKeepsTheTextBeforeIt()
        {
            Engine.UseRecordingKeyboard();
            ProbeInputField field = Make(100, InputField.LineType.MultiLineSubmit, 60);
            Activate(field);
            field.keyboard.text = "ab\ncd";
            Step();
            NAssert.IsFalse(field.isFocused);
            NAssert.AreEqual("ab", field.text);
            CollectionAssert.AreEqual(new[] { "ab" }, m_Ended);
        }

        // A return on the keyboard submits the field also when it is full: the return is typed
        // past the limit, in a later frame or in the same one as the text.
        [TestCase(0, new[] { "ab\ncd" }, "ab")]
        [TestCase(3, new[] { "abc", "abc\n" }, "abc")]
        [TestCase(3, new[] { "abc", "abc\r" }, "abc")]
        [TestCase(3, new[] { "abcd\n" }, "abc")]
        public void AReturnOnTheKeyboardSubmitsAFullField(int limit, string[] frames, string submitted)
        {
            Engine.UseRecordingKeyboard();
            ProbeInputField field = Make(100, InputField.LineType.MultiLineSubmit, 60);
            field.characterLimit = limit;
            Activate(field);
            for (int i = 0; i < frames.Length; ++i)
            {
                NAssert.IsTrue(field.isFocused, "still editing before frame " + i);
                field.keyboard.text = frames[i];
                Step();
            }
            NAssert.IsFalse(field.isFocused);
            NAssert.AreEqual(submitted, field.text);
            CollectionAssert.AreEqual(new[] { submitted }, m_Ended);
        }

        // Word-wise left while an input method composes: the caret then lies past the stored
        // text, and the word start is still found in it.
        [TestCase("ab", 2, 0)]
        [TestCase("one two", 7, 4)]
        public void WordLeftDuringACompositionFindsTheWordStart(string before, int caret, int wordStart)
        {
            ProbeInputField field = Make();
            field.text = before;
            Activate(field);
            field.caretPosition = caret;
            Engine.SetCompositionString("xyz");
            try
            {
                NAssert.AreEqual("xyz", Input.compositionString, "the composition is pending");
                NAssert.AreEqual("Continue", field.Press("^left"));
                NAssert.AreEqual(before, field.text);
            }
            finally
            {
                Engine.SetCompositionString("");
            }
            NAssert.AreEqual(wordStart, field.selectionFocusPosition);
        }

        [Test]
        public void AReadOnlyFieldHandsItsTextBackToTheKeyboard()
        {
            Engine.UseRecordingKeyboard();
            ProbeInputField field = Make();
            field.text = "fixed";
            field.readOnly = true;
            Activate(field);
            field.keyboard.text = "changed";
            Step();
            NAssert.AreEqual("fixed", field.text);
            NAssert.AreEqual("fixed", field.keyboard.text);
            Engine.FinishKeyboard(false);
            Step();
            NAssert.IsFalse(field.isFocused);
            NAssert.AreEqual("fixed", field.text);
        }
    }
}
