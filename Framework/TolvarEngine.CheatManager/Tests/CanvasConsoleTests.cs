using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Reflection;
using System.Threading;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.EventSystems;
using Object = VuzerAroved.Object;

namespace TolvarEngineCheatManagerTests
{
    // Members the canvas console shows, outside the registry's search.
    public static class Canvased
    {
        public static readonly List<object> Got = new List<object>();
        static void Three(short first, bool second, string third) { Got.Add(first); Got.Add(second); Got.Add(third); }
        static void One(int value) { Got.Add(value); }
        static void Real(float value) { Got.Add(value); }
        static void Key() { }
        public static int Level { get; set; }
    }

    public abstract class CanvasFixture
    {
        protected const float ScreenWidth = 1000f, ScreenHeight = 800f;
        readonly List<Object> made = new List<Object>();
        CultureInfo savedCulture;

        [SetUp]
        public void Begin()
        {
            savedCulture = Thread.CurrentThread.CurrentCulture;
            Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
            Engine.EnsureScreen();
            Engine.SetScreenSize((int)ScreenWidth, (int)ScreenHeight);
            Engine.EnsureApplicationManagers();
            DisplayUGui.ResetWindow();
            Canvased.Got.Clear();
        }

        [TearDown]
        public void End()
        {
            Thread.CurrentThread.CurrentCulture = savedCulture;
            Engine.ClearDelayedCalls();
            for (int i = made.Count - 1; i >= 0; i--)
            {
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            }
            made.Clear();
            CheatControllerInput.NumKeyboard = null;
            CheatControllerInput.WordKeyboard = null;
        }

        protected T Keep<T>(T thing) where T : Object
        {
            made.Add(thing);
            return thing;
        }

        protected static MethodCheat Method(CheatAttribute attribute, string name)
        {
            return new MethodCheat(attribute, typeof(Canvased).GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic), null);
        }

        protected DisplayUGui Open(List<MethodCheat> cheats, bool controller = false)
        {
            GameObject holder = Keep(new GameObject("console"));
            DisplayUGui display = holder.AddComponent<DisplayUGui>();
            if (controller)
                holder.AddComponent<CheatControllerInput>();
            display.SetContent(cheats);
            Keep(display.CanvasRoot);
            display.ShowContent();
            return display;
        }

        protected static string[] Logged(LogType type, Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)type).Select(Engine.LogEntryMessage).ToArray();
        }

        protected static AxisEventData Move(float x, float y)
        {
            AxisEventData data = new AxisEventData(EventSystem.current);
            data.moveVector = new Vector2(x, y);
            return data;
        }
    }

    [TestFixture]
    public class CanvasConsoleTests : CanvasFixture
    {
        [Test]
        public void SectionsAreSortedShownFirstToLastAndWrapBothWays()
        {
            DisplayUGui display = Open(new List<MethodCheat>
            {
                Method(new CheatAttribute("B", "one", false), "One"), Method(new CheatAttribute("A", "real", false), "Real"),
                Method(new CheatAttribute("B", "key", false), "Key"),
            });
            Assert.AreEqual("A", display.SectionTitle);
            display.OnSectionChangePressed(-1);
            Assert.AreEqual("B", display.SectionTitle, "before the first: the last");
            display.OnSectionChangePressed(1);
            Assert.AreEqual("A", display.SectionTitle, "past the last: the first");
        }

        [Test]
        public void WithOneSectionAChangeRebuildsNothing()
        {
            DisplayUGui display = Open(new List<MethodCheat> { Method(new CheatAttribute("A", "one", false), "One") });
            CheatLineDisplayUGui line = display.GetCheatLineDisplay(0);
            display.OnSectionChangePressed(1);
            Assert.AreSame(line, display.GetCheatLineDisplay(0));
            Assert.AreEqual(0, display.CurrentSection);
        }

        [Test]
        public void AMethodOfThreeParametersTakesFourLinesAndASeparator()
        {
            DisplayUGui display = Open(new List<MethodCheat> { Method(new CheatAttribute("A", "three", false), "Three") });
            Assert.AreEqual(4, display.GetCheatLineDisplayCount());
            Assert.AreEqual(1, display.SeparatorsInUse);
            Assert.AreEqual(-(4 * display.lineHeight + display.separatorHeight), display.CursorY, 1e-3);
            Assert.AreEqual(-display.CursorY, display.Content.sizeDelta.y, 1e-3);
        }

        [Test]
        public void DraggingMovesByTheScreenFractionClampedAndTheGeometryOutlivesTheConsole()
        {
            DisplayUGui display = Open(new List<MethodCheat> { Method(new CheatAttribute("A", "one", false), "One") });
            // The handle reports previous minus current: a drag 100 pixels to the right is -100.
            display.OnRepositionWindow(-100f, 0f);
            Assert.AreEqual(0.1f, DisplayUGui.WindowPosition.x, 1e-5);
            display.OnRepositionWindow(-10000f, 0f);
            Assert.AreEqual(1f - DisplayUGui.WindowWidth, DisplayUGui.WindowPosition.x, 1e-5, "never past the right edge");
            display.OnResizeWindow(10000f, -10000f);
            Assert.AreEqual(DisplayUGui.MinimumSize, DisplayUGui.WindowWidth, 1e-5);
            Assert.AreEqual(DisplayUGui.MinimumSize, DisplayUGui.WindowHeight, 1e-5);
            Vector2 anchorMin = display.Panel.anchorMin;
            display.HideContent();
            DisplayUGui again = Open(new List<MethodCheat> { Method(new CheatAttribute("A", "one", false), "One") });
            Assert.AreEqual(anchorMin, again.Panel.anchorMin, "reopened where it was");
        }

        [TestCase(float.NaN, float.NaN, float.NaN, 0.5f, 1f, 1f, 1f, 0f)]
        [TestCase(0f, 0.01f, 2f, 0.5f, 1f, 0.05f, 1f, 0.5f)]
        [TestCase(-3f, 0.5f, 0.5f, 0.9f, 1f, 0.5f, 0.5f, 0.5f)]
        public void PlatformSettingsAreReadTolerantly(float scale, float width, float height, float x,
                                                      float expectScale, float expectWidth, float expectHeight, float expectX)
        {
            DisplayUGui.ApplySettings(new CheatConsolePlatformSettings { m_Scale = scale, m_Width = width, m_Height = height, m_InitialPosition = new Vector2(x, float.NaN) });
            Assert.AreEqual(expectScale, DisplayUGui.Scale);
            Assert.AreEqual(expectWidth, DisplayUGui.WindowWidth, 1e-5);
            Assert.AreEqual(expectHeight, DisplayUGui.WindowHeight, 1e-5);
            Assert.AreEqual(expectX, DisplayUGui.WindowPosition.x, 1e-5);
            Assert.AreEqual(0f, DisplayUGui.WindowPosition.y);
        }

        [Test]
        public void AShortcutLineNamesTheKeysAndHasNoRunButtonEvenWithoutABoundKey()
        {
            DisplayUGui display = Open(new List<MethodCheat>
            {
                Method(new CheatKeyCodeAttribute("A", "bound", KeyCode.K), "Key"),
                Method(new CheatKeyCodeAttribute("A", "unbound", false), "One"),
            });
            CheatLineDisplayUGui bound = display.GetCheatLineDisplay(0);
            Assert.AreEqual("LeftShift" + CheatTexts.ShortcutSeparator + "A" + CheatTexts.ShortcutSeparator + "K", bound.shortcutLabel.text);
            Assert.IsFalse(bound.runButton.gameObject.activeSelf);
            Assert.AreEqual(2, display.GetCheatLineDisplayCount(), "no argument rows for a shortcut");
            Assert.IsFalse(display.GetCheatLineDisplay(1).runButton.gameObject.activeSelf);
        }

        [Test]
        public void TheRunButtonGathersTheRowsAndRunsWithConvertedValues()
        {
            MethodCheat three = Method(new CheatAttribute("A", "three", false), "Three");
            DisplayUGui display = Open(new List<MethodCheat> { three });
            CheatLineDisplayUGui line = display.GetCheatLineDisplay(0);
            Assert.AreEqual(false, line.argumentRows[1].FetchArgument(three), "an empty bool passes false");
            line.argumentRows[0].inputField.text = "12";
            line.argumentRows[2].inputField.text = "";
            line.runButton.onClick.Invoke();
            CollectionAssert.AreEqual(new object[] { (short)12, false, "" }, Canvased.Got);
        }

        [Test]
        public void SliderRowsReadTheStoredValueAsAValue()
        {
            CheatSliderAttribute slider = new CheatSliderAttribute("S", "one", 10f, 20f, 15f);
            Assert.AreEqual(0.5f, CheatLineDisplayUGui.ComputeSliderDefaultValue(slider, 15, typeof(int)), 1e-6);
            Assert.AreEqual(0.5f, CheatLineDisplayUGui.ComputeSliderDefaultValue(slider, null, typeof(int)), 1e-6, "the default is a value too");
            Assert.AreEqual(0f, CheatLineDisplayUGui.ComputeSliderDefaultValue(new CheatSliderAttribute("S", "flat", 5f, 5f, 5f), 5, typeof(int)),
                            "a range of no width");
            MethodCheat one = Method(slider, "One");
            one.arguments[0] = 15;
            DisplayUGui display = Open(new List<MethodCheat> { one });
            CheatLineDisplayUGui row = display.GetCheatLineDisplay(1);
            Assert.AreEqual(0.5f, row.scrollbar.value, 1e-6);
            row.scrollbar.value = 0.26f;
            Assert.AreEqual(12, row.FetchArgument(one));
            Assert.AreEqual(12, one.arguments[0], "stored on change");

            MethodCheat flat = Method(new CheatSliderAttribute("S", "flat", 5f, 5f, 5f), "One");
            display = Open(new List<MethodCheat> { flat });
            Assert.AreEqual(5, display.GetCheatLineDisplay(1).FetchArgument(flat), "position 0 gives the minimum");
        }

        [TestCase("", typeof(int), "1.5", 0)]
        [TestCase("", typeof(short), "40000", (short)0)]
        [TestCase("", typeof(uint), "7", 7u)]
        [TestCase("de-DE", typeof(float), "1,5", 1.5f)]
        [TestCase("", typeof(string), "", "")]
        public void TypedTextsParseByTheCultureOrGiveZero(string culture, Type type, string text, object expected)
        {
            if (culture != "")
                Thread.CurrentThread.CurrentCulture = new CultureInfo(culture);
            Assert.AreEqual(expected, CheatLineDisplayUGui.ParseArgument(text, type));
        }
    }

    [TestFixture]
    public class CanvasControllerTests : CanvasFixture
    {
        CheatControllerInput input;
        DisplayUGui display;

        void OpenWithController()
        {
            display = Open(new List<MethodCheat> { Method(new CheatAttribute("A", "one", false), "One"),
                                                   Method(new CheatAttribute("A", "real", false), "Real") }, true);
            input = display.GetComponent<CheatControllerInput>();
            Engine.RunScriptFrames(1, 0.1f);
        }

        [Test]
        public void UpFromTheFirstLineGoesToThePreviousSectionButton()
        {
            OpenWithController();
            input.OnMove(Move(0f, -1f));
            Assert.AreEqual(CheatControllerInput.LinesZone, input.Zone);
            input.OnMove(Move(0f, -1f));
            Assert.AreEqual(1, input.SelectedLine);
            input.OnMove(Move(0f, 1f));
            input.OnMove(Move(0f, 1f));
            Assert.AreEqual(CheatControllerInput.PreviousZone, input.Zone);
            Assert.AreEqual(0, input.SelectedLine);
            Assert.AreSame(display.GetHudElement(0), display.SelectionFrame.parent);
        }

        [Test]
        public void EditingTheMoveHandleMovesFivePercentPerEventAndCancelOnlyLeavesEditing()
        {
            OpenWithController();
            input.OnMove(Move(1f, 0f));
            input.OnMove(Move(1f, 0f));
            Assert.AreEqual(CheatControllerInput.MoveZone, input.Zone);
            input.OnSubmit(null);
            Assert.IsTrue(input.Editing);
            DisplayUGui.ApplySettings(new CheatConsolePlatformSettings { m_Scale = 1f, m_Width = 0.5f, m_Height = 0.5f });
            input.OnMove(Move(1f, 0f));
            Assert.AreEqual(0.05f, DisplayUGui.WindowPosition.x, 1e-5);
            input.OnMove(Move(0f, -1f));
            Assert.AreEqual(0.05f, DisplayUGui.WindowPosition.y, 1e-5, "down the screen");
            input.OnCancel(null);
            Assert.IsFalse(input.Editing);
            Assert.IsNotNull(display.CanvasRoot, "not closed");
        }
    }

    [TestFixture]
    public class KeyboardTests : CanvasFixture
    {
        CheatNumKeyboard Numbers()
        {
            CheatNumKeyboard numbers = CheatKeyboardBuilder.CreateNumKeyboard("numbers", null, null, null);
            Keep(numbers.gameObject);
            return numbers;
        }

        CheatWordKeyboard Words()
        {
            CheatWordKeyboard words = CheatKeyboardBuilder.CreateWordKeyboard("words", null, null, null);
            Keep(words.gameObject);
            return words;
        }

        static void Press(CheatKeyboard keyboard, int row, int column)
        {
            keyboard.MoveTo(row, column);
            keyboard.OnSubmit(null);
        }

        [Test]
        public void ANumberKeyboardOnAnEmptyValueShowsZeroAndTheFirstDigitReplacesIt()
        {
            CheatNumKeyboard keyboard = Numbers();
            string confirmed = null;
            keyboard.RequestInput(t => confirmed = t, null, "");
            Assert.AreEqual("0", keyboard.Text);
            Press(keyboard, 0, 1);
            Assert.AreEqual("8", keyboard.Text);
            Press(keyboard, 3, 3);
            Assert.AreEqual("8", confirmed);
        }

        [Test]
        public void WithoutAPointMovesSkipItsKey()
        {
            CheatNumKeyboard keyboard = Numbers();
            keyboard.RequestInput(t => { }, null, "5");
            keyboard.MoveTo(3, 1);
            keyboard.OnMove(Move(-1f, 0f));
            Assert.AreEqual(new Vector2(3, 3), keyboard.KeyPosition);
            keyboard.OnMove(Move(1f, 0f));
            Assert.AreEqual(new Vector2(3, 1), keyboard.KeyPosition);
            keyboard.MoveTo(0, 0);
            keyboard.OnMove(Move(0f, 1f));
            Assert.AreEqual(new Vector2(2, 0), keyboard.KeyPosition);
        }

        [Test]
        public void TheWordKeyboardReturnsFromTheSpaceBarToWhereItCameFrom()
        {
            CheatWordKeyboard keyboard = Words();
            keyboard.RequestInput(t => { }, null, "");
            keyboard.MoveTo(3, 7);
            keyboard.OnMove(Move(0f, -1f));
            Assert.AreEqual(new Vector2(4, 0), keyboard.KeyPosition);
            keyboard.OnMove(Move(0f, 1f));
            Assert.AreEqual(new Vector2(3, 7), keyboard.KeyPosition);
        }

        // Each letter key reads as it types: lower case as the keyboard opens, upper case after
        // the case key, lower case again after a second press, and a keyboard opened again in
        // upper case shows it so.
        [Test]
        public void TheLetterKeysShowTheCaseTheyType()
        {
            CheatWordKeyboard keyboard = Words();
            List<CheatKeyboardKey> letters = keyboard.GetComponentsInChildren<CheatKeyboardKey>(true).Where(key => key.IsLetter).ToList();
            Assert.AreEqual(26, letters.Count);
            keyboard.RequestInput(t => { }, null, "");
            foreach (bool upper in new[] { false, true, false })
            {
                if (upper != keyboard.IsUpper)
                    Press(keyboard, 1, 10);
                Assert.AreEqual(upper, keyboard.IsUpper);
                foreach (CheatKeyboardKey key in letters)
                    Assert.AreEqual(key.Key.ToString(), key.label.text, "upper " + upper);
                string before = keyboard.Text;
                Press(keyboard, 1, 0);
                Assert.AreEqual(upper ? "Q" : "q", keyboard.Text.Substring(before.Length), "what the first key typed");
                Assert.AreEqual(keyboard.Text.Substring(before.Length), keyboard.Current.label.text, "its label");
            }
            Press(keyboard, 1, 10);
            keyboard.Cancel();
            keyboard.RequestInput(t => { }, null, "");
            Assert.IsTrue(keyboard.IsUpper, "the case stays as it was");
            Assert.IsTrue(letters.All(key => key.label.text == key.Key.ToString()), "opened again in upper case");
        }

        [Test]
        public void ConfirmingNothingDoesNothingAndARejectedTextWarnsAndStaysOpen()
        {
            CheatNumKeyboard keyboard = Numbers();
            int confirms = 0;
            CheatLineDisplayUGui row = null;
            MethodCheat cheat = new MethodCheat(new CheatAttribute("T", "short", false), typeof(Targets).GetMethod("Short", BindingFlags.Static | BindingFlags.NonPublic), null);
            DisplayUGui display = Open(new List<MethodCheat> { cheat });
            row = display.GetCheatLineDisplay(1);
            keyboard.RequestInput(t => confirms++, t => string.IsNullOrEmpty(t) || row.NumKeyboardValidation(t), "");
            Press(keyboard, 0, 3);  // erase the zero
            Assert.AreEqual("", keyboard.Text);
            keyboard.Confirm();
            Assert.AreEqual(0, confirms);
            Assert.IsTrue(keyboard.gameObject.activeSelf);
            keyboard.RequestInput(t => confirms++, t => row.NumKeyboardValidation(t), "40000");
            string[] warnings = Logged(LogType.Warning, keyboard.Confirm);
            Assert.AreEqual(1, warnings.Count(w => w.Contains("40000")), string.Join("\n", warnings));
            Assert.AreEqual(0, confirms);
            Assert.IsTrue(keyboard.gameObject.activeSelf, "stays open");
        }

        [Test]
        public void TheCaretStaysInsideTheTextWhateverTheKeys()
        {
            CheatNumKeyboard numbers = Numbers();
            numbers.RequestInput(t => { }, null, "12");
            for (int i = 0; i < 5; i++)
                Press(numbers, 3, 2);  // caret right past the end
            Assert.AreEqual(2, numbers.Caret);
            Press(numbers, 1, 3);  // minus on
            Press(numbers, 1, 3);  // minus off
            Press(numbers, 2, 3);
            Press(numbers, 2, 3);
            Press(numbers, 2, 3);
            Press(numbers, 2, 3);  // caret left past the start
            Assert.AreEqual(0, numbers.Caret);
            Press(numbers, 0, 3);  // erase at 0 does nothing
            Press(numbers, 2, 0);
            Assert.AreEqual("112", numbers.Text);

            CheatWordKeyboard words = Words();
            words.RequestInput(t => { }, null, "ab");
            for (int i = 0; i < 4; i++)
                Press(words, 0, 10);  // erase
            Assert.AreEqual(0, words.Caret);
            Press(words, 2, 0);
            Assert.AreEqual("a", words.Text);
        }

        [Test]
        public void MoreKeysThanSlotsIsAnErrorNamingTheKeyboardAndTheExtrasAreIgnored()
        {
            CheatKeyboardBuilder.KeySpec[][] rows = CheatKeyboardBuilder.NumberRows.Concat(new[] { new[] { new CheatKeyboardBuilder.KeySpec("9", ECheatKeyType.CHARACTER) } }).ToArray();
            CheatNumKeyboard keyboard = null;
            string[] errors = Logged(LogType.Error, () => keyboard = CheatKeyboardBuilder.Create<CheatNumKeyboard>("crowded", null, null, null, rows));
            Keep(keyboard.gameObject);
            Assert.GreaterOrEqual(errors.Count(e => e.Contains("crowded")), 1, string.Join("\n", errors));
            keyboard.RequestInput(t => { }, null, "");
            Press(keyboard, 3, 3);
            Assert.IsFalse(keyboard.gameObject.activeSelf, "the grid works");
        }
    }
}
