using System;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.IMGUIApi
{
    // Text fields on both paths: the desktop one (mouse and keys) and the on-screen keyboard's.
    [TestFixture]
    public class GUITextFieldTests
    {
        static readonly Rect kField = new Rect(10, 10, 100, 20);
        static readonly Vector2 kInside = new Vector2(20, 20);
        FieldInfo m_Path;
        object m_RealPath;

        [TestFixtureSetUp]
        public void StartGUI()
        {
            GUIPasses.Start();
            m_Path = typeof(GUI).GetField("s_UsesOnScreenKeyboard", BindingFlags.Static | BindingFlags.NonPublic);
            m_RealPath = m_Path.GetValue(null);
        }

        [TearDown]
        public void EndPass()
        {
            Engine.EndGUIPass();
            GUIUtility.hotControl = 0;
            GUIUtility.keyboardControl = 0;
            m_Path.SetValue(null, m_RealPath);
        }

        void UseOnScreenKeyboard(bool onScreen)
        {
            m_Path.SetValue(null, (Func<bool>)(() => onScreen));
        }

        // One event for a field at kField with the text; the text the field gives back.
        static string Field(EventType type, string text, int maxLength = -1, bool multiline = false, Event key = null)
        {
            GUIPasses.Begin(type, kInside);
            if (key != null)
            {
                Event.current.keyCode = key.keyCode;
                Event.current.character = key.character;
                Event.current.modifiers = key.modifiers;
            }
            GUIStyle style = new GUIStyle();
            return multiline ? GUI.TextArea(kField, text, style) : GUI.TextField(kField, text, maxLength, style);
        }

        [Test]
        public void AFieldCutsItsTextToTheMaximumLength()
        {
            UseOnScreenKeyboard(false);
            NAssert.AreEqual("abcde", Field(EventType.Layout, "abcdefgh", 5));
        }

        [Test]
        public void TabNeverEntersAndANewlineEntersOneLineOnlyWithAlt()
        {
            UseOnScreenKeyboard(false);
            string text = "ab";
            Field(EventType.MouseDown, text);
            NAssert.AreEqual("ab", Field(EventType.KeyDown, text, -1, false, Event.KeyboardEvent("tab")));
            Event newline = new Event();
            newline.character = '\n';
            NAssert.AreEqual("ab", Field(EventType.KeyDown, text, -1, false, newline));
            NAssert.AreEqual(EventType.KeyDown, Event.current.type, "the newline stays with the caller");
            newline.alt = true;
            string entered = Field(EventType.KeyDown, text, -1, false, newline);
            NAssert.AreEqual(3, entered.Length);
            NAssert.IsTrue(entered.Contains("\n"));
        }

        [Test]
        public void AnAreaGivenAContentALengthAndAStyleEditsOneLine()
        {
            UseOnScreenKeyboard(false);
            GUIStyle style = new GUIStyle();
            GUIContent caller = new GUIContent("abcdefgh");
            GUIPasses.Begin(EventType.Layout, kInside);
            NAssert.AreEqual("abcde", GUI.TextArea(kField, caller, 5, style));
            NAssert.AreEqual("abcdefgh", caller.text, "the caller's content is left as it was");

            GUIPasses.Begin(EventType.MouseDown, kInside);
            GUI.TextArea(kField, new GUIContent("ab"), -1, style);
            NAssert.AreEqual(EventType.Used, Event.current.type, "the press focuses the area");
            GUIPasses.Begin(EventType.KeyDown, kInside);
            Event.current.character = '\n';
            NAssert.AreEqual("ab", GUI.TextArea(kField, new GUIContent("ab"), -1, style));
            NAssert.AreEqual(EventType.KeyDown, Event.current.type, "a single line leaves the newline with the caller");
        }

        [Test]
        public void KeysEditTheFocusedFieldOnly()
        {
            UseOnScreenKeyboard(false);
            NAssert.AreEqual("abc", Field(EventType.KeyDown, "abc", -1, false, Event.KeyboardEvent("delete")), "not focused");
            Field(EventType.MouseDown, "abc");
            GUI.changed = false;
            string edited = Field(EventType.KeyDown, "abc", -1, false, Event.KeyboardEvent("delete"));
            NAssert.AreEqual(2, edited.Length, "a character at the cursor is deleted");
            NAssert.IsTrue(GUI.changed);
            NAssert.AreEqual(EventType.Used, Event.current.type);
        }

        [Test]
        public void APasswordIsDrawnMaskedAndKeepsAnEarlierChange()
        {
            MethodInfo toShow = typeof(GUI).GetMethod("PasswordFieldGetStrToShow", BindingFlags.Static | BindingFlags.NonPublic);
            GUIPasses.Begin(EventType.Repaint, kInside);
            NAssert.AreEqual("***", toShow.Invoke(null, new object[] { "abc", '*' }));
            GUIPasses.Begin(EventType.KeyDown, kInside);
            NAssert.AreEqual("abc", toShow.Invoke(null, new object[] { "abc", '*' }), "key handling sees the real text");

            UseOnScreenKeyboard(false);
            GUIPasses.Begin(EventType.Layout, kInside);
            GUI.changed = true;
            NAssert.AreEqual("abc", GUI.PasswordField(kField, "abc", '*', new GUIStyle()));
            NAssert.IsTrue(GUI.changed, "an earlier change survives");
        }

        [Test]
        public void ASecondFieldTakesTheOnScreenKeyboard()
        {
            UseOnScreenKeyboard(true);
            Engine.UseRecordingKeyboard();
            try
            {
                Rect first = new Rect(0, 0, 100, 20), second = new Rect(0, 40, 100, 20);
                GUIStyle style = new GUIStyle();
                int firstId = 0, secondId = 0;
                Action<EventType, Vector2> both = (type, mouse) => {
                    GUIPasses.Begin(type, mouse);
                    GUI.TextField(first, "one", style);
                    GUI.TextField(second, "two", style);
                };
                both(EventType.MouseDown, new Vector2(10, 10));
                NAssert.AreEqual(1, Engine.KeyboardOpenCount());
                firstId = GUIUtility.keyboardControl;
                TextEditor firstEditor = (TextEditor)GUIUtility.GetStateObject(typeof(TextEditor), firstId);
                NAssert.IsNotNull(firstEditor.touchKeyboard);
                both(EventType.MouseDown, new Vector2(10, 50));
                secondId = GUIUtility.keyboardControl;
                NAssert.AreNotEqual(firstId, secondId);
                NAssert.IsNull(firstEditor.touchKeyboard, "the first field lets the keyboard go");
                NAssert.AreEqual(2, Engine.KeyboardOpenCount());
            }
            finally
            {
                Engine.UseNoKeyboard();
            }
        }
    }
}
