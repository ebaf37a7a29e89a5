using System;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.IMGUIApi
{
    // The text editor's model without a GUI pass: the copy buffer both ways, movement, word
    // boundaries, deleting and the operations keys map to.
    [TestFixture]
    public class TextEditorTests
    {
        string m_SavedCopyBuffer;

        [SetUp]
        public void SaveCopyBuffer()
        {
            m_SavedCopyBuffer = GUIUtility.systemCopyBuffer;
        }

        [TearDown]
        public void RestoreCopyBuffer()
        {
            GUIUtility.systemCopyBuffer = m_SavedCopyBuffer;
            if (m_Font != null)
                VuzerAroved.Object.DestroyImmediate(m_Font);
            m_Font = null;
        }

        Font m_Font;

        // A style over the build's test font, for the moves and drops that measure the text.
        GUIStyle MeasuringStyle()
        {
            NAssert.IsTrue(Engine.UseTestFonts(), "the build's test font configuration");
            Engine.EnsureTextRendering();
            m_Font = Font.CreateDynamicFontFromOSFont("Liberation Sans", 16);
            GUIStyle style = new GUIStyle();
            style.font = m_Font;
            return style;
        }

        static TextEditor Editor(string text, int cursor, int select)
        {
            TextEditor editor = new TextEditor();
            editor.text = text;
            editor.cursorIndex = cursor;
            editor.selectIndex = select;
            return editor;
        }

        static string Indices(TextEditor editor)
        {
            return editor.cursorIndex + "," + editor.selectIndex;
        }

        [Test]
        public void PastingTurnsLineBreaksIntoSpacesOnlyOnOneLine()
        {
            GUIUtility.systemCopyBuffer = "a\nb";
            TextEditor single = Editor("", 0, 0);
            NAssert.IsTrue(single.Paste());
            NAssert.AreEqual("a b", single.text);
            NAssert.AreEqual("3,3", Indices(single));

            TextEditor multi = Editor("", 0, 0);
            multi.multiline = true;
            multi.Paste();
            NAssert.AreEqual("a\nb", multi.text);

            GUIUtility.systemCopyBuffer = "x\r\ny\rz";
            TextEditor windows = Editor("", 0, 0);
            windows.Paste();
            NAssert.AreEqual("x y z", windows.text);
        }

        [Test]
        public void PastingAnEmptyBufferChangesNothing()
        {
            GUIUtility.systemCopyBuffer = "";
            TextEditor editor = Editor("keep", 2, 1);
            NAssert.IsFalse(editor.Paste());
            NAssert.AreEqual("keep", editor.text);
            NAssert.AreEqual("2,1", Indices(editor));
            NAssert.IsFalse(TextEditor.CanPaste());
        }

        [Test]
        public void APasswordEditorNeitherCopiesNorCuts()
        {
            GUIUtility.systemCopyBuffer = "before";
            TextEditor editor = Editor("secret", 0, 6);
            editor.isPasswordField = true;
            editor.Copy();
            NAssert.AreEqual("before", GUIUtility.systemCopyBuffer);
            NAssert.IsFalse(editor.Cut());
            NAssert.AreEqual("secret", editor.text);
        }

        [Test]
        public void TheClipboardIsWrittenThroughFocusAndCopy()
        {
            GUIUtility.systemCopyBuffer = "before";
            TextEditor editor = new TextEditor();
            editor.text = "whole text";
            editor.OnFocus();
            editor.Copy();
            NAssert.AreEqual("whole text", GUIUtility.systemCopyBuffer);

            TextEditor empty = new TextEditor();
            empty.text = "";
            empty.OnFocus();
            empty.Copy();
            NAssert.AreEqual("whole text", GUIUtility.systemCopyBuffer, "an empty text selects nothing");

            TextEditor cutter = Editor("cut me", 0, 3);
            NAssert.IsTrue(cutter.Cut());
            NAssert.AreEqual("cut", GUIUtility.systemCopyBuffer);
            NAssert.AreEqual(" me", cutter.text);
        }

        [Test]
        public void MovingOutOfASelectionCollapsesItToTheNearEnd()
        {
            foreach (int[] selection in new[] { new[] { 2, 5 }, new[] { 5, 2 } })
            {
                TextEditor left = Editor("abcdefgh", selection[0], selection[1]);
                left.MoveLeft();
                NAssert.AreEqual("2,2", Indices(left));
                TextEditor right = Editor("abcdefgh", selection[0], selection[1]);
                right.MoveRight();
                NAssert.AreEqual("5,5", Indices(right));
            }
            TextEditor plain = Editor("abc", 0, 0);
            plain.MoveLeft();
            NAssert.AreEqual("0,0", Indices(plain), "the cursor stays in the text");
        }

        // A move that collapses a selection moves the cursor even when the kept column leads
        // back to the collapsed index: the next scroll brings the cursor into view. The script
        // keeps the column one line below (up) or above (down) the collapsed index.
        [Test]
        public void MovingUpOrDownOutOfASelectionScrollsToTheCursor()
        {
            GUIStyle style = MeasuringStyle();
            Rect field = new Rect(0, 0, 40, 30);
            var rows = new[]
            {
                new { cursor = 2, select = 20, up = true, expected = 20 },
                new { cursor = 20, select = 2, up = false, expected = 2 },
            };
            MethodInfo scroll = typeof(TextEditor).GetMethod("UpdateScrollOffset", BindingFlags.Instance | BindingFlags.NonPublic);
            foreach (var row in rows)
            {
                TextEditor editor = Editor("abcdefghijklmnopqrstuvwxyz", row.cursor, row.select);
                editor.style = style;
                editor.position = field;
                scroll.Invoke(editor, null);
                float before = editor.scrollOffset.x;
                editor.hasCursorColumn = true;
                Vector2 column = style.GetCursorPixelPosition(field, new GUIContent(editor.text), row.expected);
                editor.graphicalCursorPos = row.up ? column + new Vector2(0, 1) : column - new Vector2(0, style.lineHeight + 5);
                if (row.up)
                    editor.MoveUp();
                else
                    editor.MoveDown();
                scroll.Invoke(editor, null);
                string label = (row.up ? "up from " : "down from ") + row.cursor + "," + row.select;
                NAssert.AreEqual(row.expected + "," + row.expected, Indices(editor), label);
                NAssert.AreNotEqual(before, editor.scrollOffset.x, label + ": scrolled");
                NAssert.That(editor.graphicalCursorPos.x, Is.InRange(editor.scrollOffset.x, editor.scrollOffset.x + field.width),
                             label + ": in view");
            }
        }

        // A drop cursor placed before the text got shorter lands at the text's end: the dragged
        // selection moves there instead of the drop failing.
        [Test]
        public void ADropCursorPastAShortenedTextDropsAtItsEnd()
        {
            TextEditor editor = Editor("abcdef", 0, 0);
            editor.style = MeasuringStyle();
            editor.position = new Rect(0, 0, 200, 30);
            editor.OnFocus();
            editor.MoveAltCursorToPosition(new Vector2(190, 5));
            editor.text = "ab";
            editor.cursorIndex = 0;
            editor.selectIndex = 1;
            editor.MoveSelectionToAltCursor();
            NAssert.AreEqual("ba", editor.text);
            NAssert.AreEqual("2,2", Indices(editor));
        }

        [Test]
        public void WordsAreFoundAcrossTheSpace()
        {
            var cases = new[] {
                new { from = 0, next = 4, previous = 0 },
                new { from = 3, next = 4, previous = 0 },
                new { from = 7, next = 7, previous = 4 },
                new { from = 5, next = 7, previous = 4 },
            };
            foreach (var c in cases)
            {
                TextEditor editor = Editor("foo bar", c.from, c.from);
                editor.MoveToStartOfNextWord();
                NAssert.AreEqual(c.next, editor.cursorIndex, "next from " + c.from);
                editor = Editor("foo bar", c.from, c.from);
                editor.MoveToEndOfPreviousWord();
                NAssert.AreEqual(c.previous, editor.cursorIndex, "previous from " + c.from);
            }
        }

        [Test]
        public void DeletingWordsAndLines()
        {
            TextEditor wordBack = Editor("foo bar", 7, 7);
            NAssert.IsTrue(wordBack.DeleteWordBack());
            NAssert.AreEqual("foo ", wordBack.text);
            NAssert.AreEqual("4,4", Indices(wordBack));

            TextEditor wordForward = Editor("foo bar", 0, 0);
            NAssert.IsTrue(wordForward.DeleteWordForward());
            NAssert.AreEqual("bar", wordForward.text);

            TextEditor lineBack = Editor("one\ntwo", 4, 4);
            NAssert.IsFalse(lineBack.DeleteLineBack(), "right after a line feed");
            NAssert.AreEqual("one\ntwo", lineBack.text);
            lineBack.cursorIndex = lineBack.selectIndex = 7;
            NAssert.IsTrue(lineBack.DeleteLineBack());
            NAssert.AreEqual("one\n", lineBack.text);

            TextEditor backspace = Editor("ab", 1, 1);
            NAssert.IsTrue(backspace.Backspace());
            NAssert.AreEqual("b", backspace.text);
            NAssert.AreEqual("0,0", Indices(backspace));
            NAssert.IsFalse(backspace.Backspace());
        }

        [Test]
        public void SelectingAParagraphBackFromTheStartSelectsNothing()
        {
            TextEditor editor = Editor("abc\ndef", 1, 5);
            editor.SelectParagraphBackward();
            NAssert.AreEqual("0,0", Indices(editor));

            TextEditor word = Editor("hello world", 2, 2);
            word.SelectCurrentWord();
            NAssert.AreEqual("hello", word.SelectedText);
        }

        [Test]
        public void KeysRunTheirOperationsAndUnknownOperationsLog()
        {
            TextEditor editor = Editor("abc", 1, 1);
            Event key = Event.KeyboardEvent("#right");
            key.capsLock = true;
            NAssert.IsTrue(editor.HandleKeyEvent(key));
            NAssert.AreEqual("2,1", Indices(editor));
            NAssert.IsTrue(key.capsLock, "the event keeps its modifiers");
            NAssert.IsFalse(editor.HandleKeyEvent(Event.KeyboardEvent("q")));

            MethodInfo perform = typeof(TextEditor).GetMethod("PerformOperation", BindingFlags.Instance | BindingFlags.NonPublic);
            Type op = typeof(TextEditor).GetNestedType("TextEditOp", BindingFlags.NonPublic);
            Engine.BeginLogCapture();
            bool result;
            int logged = 0;
            try
            {
                result = (bool)perform.Invoke(editor, new object[] { Enum.ToObject(op, 8) });
                logged = Engine.LogEntryCount();
            }
            finally
            {
                Engine.EndLogCapture();
            }
            NAssert.IsFalse(result);
            NAssert.AreEqual(1, logged);
        }

        [Test]
        public void IndicesStayInTheTextAndUndoRestoresTheBackup()
        {
            TextEditor editor = Editor("abcdef", 6, 6);
            editor.SaveBackup();
            editor.text = "ab";
            NAssert.AreEqual("2,2", Indices(editor));
            editor.cursorIndex = 99;
            NAssert.AreEqual(2, editor.cursorIndex);
            editor.Undo();
            NAssert.AreEqual("abcdef", editor.text);
            NAssert.AreEqual("6,6", Indices(editor));
        }
    }
}
