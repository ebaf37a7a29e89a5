using System;
using System.Collections.Generic;

namespace VuzerAroved
{
    // The editing state of one text field: the text (in a GUIContent), the cursor and selection
    // indices, the field's rectangle, style and scroll, and the operations keys map to. Also the
    // way other code reads and writes the copy buffer (a new editor, then Paste or OnFocus and
    // Copy). After every public operation both indices lie within the text. Main thread.
    public class TextEditor
    {
        public TouchScreenKeyboard touchKeyboard = null;
        public int controlID = 0;
        public GUIStyle style = GUIStyle.none;
        public bool multiline = false;
        public bool hasCursorColumn = false;
        public bool isPasswordField = false;
        public bool hasFocus;
        public Vector2 scrollOffset = Vector2.zero;

        GUIContent m_Content = new GUIContent();
        Rect m_Position;
        int m_CursorIndex = 0;
        int m_SelectIndex = 0;
        bool cursorMoved = false;

        public Vector2 graphicalCursorPos;
        public Vector2 graphicalSelectPos;

        bool mouseDragSelectsWholeWords = false;
        int dblClickInitPos = 0;
        DblClickSnapping dblClickSnap = DblClickSnapping.WORDS;
        bool wordJustSelected = false;
        int altCursorPos = -1;

        string backupText;
        int backupCursorIndex;
        int backupSelectIndex;

        static Dictionary<Event, TextEditOp> keyActions;

        public enum DblClickSnapping : byte
        {
            WORDS,
            PARAGRAPHS,
        }

        enum CharacterType
        {
            LetterLike,
            Symbol,
            Symbol2,
            WhiteSpace,
        }

        enum TextEditOp
        {
            MoveLeft, MoveRight, MoveUp, MoveDown, MoveLineStart, MoveLineEnd, MoveTextStart, MoveTextEnd,
            MovePageUp, MovePageDown, MoveGraphicalLineStart, MoveGraphicalLineEnd, MoveWordLeft, MoveWordRight,
            MoveParagraphForward, MoveParagraphBackward, MoveToStartOfNextWord, MoveToEndOfPreviousWord,
            SelectLeft, SelectRight, SelectUp, SelectDown, SelectTextStart, SelectTextEnd, SelectPageUp,
            SelectPageDown, ExpandSelectGraphicalLineStart, ExpandSelectGraphicalLineEnd, SelectGraphicalLineStart,
            SelectGraphicalLineEnd, SelectWordLeft, SelectWordRight, SelectToEndOfPreviousWord,
            SelectToStartOfNextWord, SelectParagraphBackward, SelectParagraphForward, Delete, Backspace,
            DeleteWordBack, DeleteWordForward, DeleteLineBack, Cut, Copy, Paste, SelectAll, SelectNone,
            ScrollStart, ScrollEnd, ScrollPageUp, ScrollPageDown,
        }

        [RequiredByNativeCode]
        public TextEditor() {}

        // ---- the text and the indices ----

        [Obsolete("Please use 'text' instead of 'content'", false)]
        public GUIContent content
        {
            get { return m_Content; }
            set { m_Content = value; }
        }

        public string text
        {
            get { return m_Content.text; }
            set
            {
                m_Content.text = value;
                ClampTextIndex(ref m_CursorIndex);
                ClampTextIndex(ref m_SelectIndex);
            }
        }

        public Rect position
        {
            get { return m_Position; }
            set
            {
                if (m_Position == value)
                    return;
                m_Position = value;
                UpdateScrollOffset();
            }
        }

        public int cursorIndex
        {
            get { return m_CursorIndex; }
            set
            {
                int old = m_CursorIndex;
                m_CursorIndex = value;
                ClampTextIndex(ref m_CursorIndex);
                if (m_CursorIndex != old)
                    cursorMoved = true;
            }
        }

        public int selectIndex
        {
            get { return m_SelectIndex; }
            set
            {
                m_SelectIndex = value;
                ClampTextIndex(ref m_SelectIndex);
            }
        }

        void ClampTextIndex(ref int index)
        {
            index = Mathf.Clamp(index, 0, text.Length);
        }

        public bool hasSelection
        {
            get { return cursorIndex != selectIndex; }
        }

        public string SelectedText
        {
            get
            {
                if (cursorIndex == selectIndex)
                    return "";
                int start = Math.Min(cursorIndex, selectIndex);
                return text.Substring(start, Math.Abs(cursorIndex - selectIndex));
            }
        }

        // ---- focus ----

        public void OnFocus()
        {
            if (multiline)
                cursorIndex = selectIndex = 0;
            else
                SelectAll();
            hasFocus = true;
        }

        public void OnLostFocus()
        {
            hasFocus = false;
            scrollOffset = Vector2.zero;
        }

        internal void DetectFocusChange()
        {
            if (hasFocus && controlID != GUIUtility.keyboardControl)
                OnLostFocus();
            if (!hasFocus && controlID == GUIUtility.keyboardControl)
                OnFocus();
        }

        // ---- keys ----

        public bool HandleKeyEvent(Event e)
        {
            InitKeyActions();
            EventModifiers modifiers = e.modifiers;
            e.modifiers &= ~EventModifiers.CapsLock;
            try
            {
                TextEditOp op;
                if (keyActions.TryGetValue(e, out op))
                {
                    PerformOperation(op);
                    return true;
                }
                return false;
            }
            finally
            {
                e.modifiers = modifiers;
            }
        }

        bool PerformOperation(TextEditOp operation)
        {
            cursorMoved = true;
            switch (operation)
            {
                case TextEditOp.MoveLeft: MoveLeft(); break;
                case TextEditOp.MoveRight: MoveRight(); break;
                case TextEditOp.MoveUp: MoveUp(); break;
                case TextEditOp.MoveDown: MoveDown(); break;
                case TextEditOp.MoveLineStart: MoveLineStart(); break;
                case TextEditOp.MoveLineEnd: MoveLineEnd(); break;
                case TextEditOp.MoveWordRight: MoveWordRight(); break;
                case TextEditOp.MoveToStartOfNextWord: MoveToStartOfNextWord(); break;
                case TextEditOp.MoveToEndOfPreviousWord: MoveToEndOfPreviousWord(); break;
                case TextEditOp.MoveWordLeft: MoveWordLeft(); break;
                case TextEditOp.MoveTextStart: MoveTextStart(); break;
                case TextEditOp.MoveTextEnd: MoveTextEnd(); break;
                case TextEditOp.MoveParagraphForward: MoveParagraphForward(); break;
                case TextEditOp.MoveParagraphBackward: MoveParagraphBackward(); break;
                case TextEditOp.MoveGraphicalLineStart: MoveGraphicalLineStart(); break;
                case TextEditOp.MoveGraphicalLineEnd: MoveGraphicalLineEnd(); break;
                case TextEditOp.SelectLeft: SelectLeft(); break;
                case TextEditOp.SelectRight: SelectRight(); break;
                case TextEditOp.SelectUp: SelectUp(); break;
                case TextEditOp.SelectDown: SelectDown(); break;
                case TextEditOp.SelectWordRight: SelectWordRight(); break;
                case TextEditOp.SelectWordLeft: SelectWordLeft(); break;
                case TextEditOp.SelectToEndOfPreviousWord: SelectToEndOfPreviousWord(); break;
                case TextEditOp.SelectToStartOfNextWord: SelectToStartOfNextWord(); break;
                case TextEditOp.SelectTextStart: SelectTextStart(); break;
                case TextEditOp.SelectTextEnd: SelectTextEnd(); break;
                case TextEditOp.ExpandSelectGraphicalLineStart: ExpandSelectGraphicalLineStart(); break;
                case TextEditOp.ExpandSelectGraphicalLineEnd: ExpandSelectGraphicalLineEnd(); break;
                case TextEditOp.SelectParagraphForward: SelectParagraphForward(); break;
                case TextEditOp.SelectParagraphBackward: SelectParagraphBackward(); break;
                case TextEditOp.SelectGraphicalLineStart: SelectGraphicalLineStart(); break;
                case TextEditOp.SelectGraphicalLineEnd: SelectGraphicalLineEnd(); break;
                case TextEditOp.Delete: return Delete();
                case TextEditOp.Backspace: return Backspace();
                case TextEditOp.Cut: return Cut();
                case TextEditOp.Copy: Copy(); break;
                case TextEditOp.Paste: return Paste();
                case TextEditOp.SelectAll: SelectAll(); break;
                case TextEditOp.SelectNone: SelectNone(); break;
                case TextEditOp.DeleteWordBack: return DeleteWordBack();
                case TextEditOp.DeleteLineBack: return DeleteLineBack();
                case TextEditOp.DeleteWordForward: return DeleteWordForward();
                default:
                    Debug.Log("Unimplemented: " + operation);
                    break;
            }
            return false;
        }

        static void MapKey(string key, TextEditOp action)
        {
            keyActions[Event.KeyboardEvent(key)] = action;
        }

        static bool UsesMacKeys()
        {
            RuntimePlatform platform = Application.platform;
            return platform == RuntimePlatform.OSXPlayer || platform == RuntimePlatform.OSXEditor ||
                   platform == RuntimePlatform.OSXWebPlayer || platform == RuntimePlatform.OSXDashboardPlayer ||
                   (platform == RuntimePlatform.WebGLPlayer && SystemInfo.operatingSystem.StartsWith("Mac"));
        }

        void InitKeyActions()
        {
            if (keyActions != null)
                return;
            keyActions = new Dictionary<Event, TextEditOp>();

            MapKey("left", TextEditOp.MoveLeft);
            MapKey("right", TextEditOp.MoveRight);
            MapKey("up", TextEditOp.MoveUp);
            MapKey("down", TextEditOp.MoveDown);
            MapKey("#left", TextEditOp.SelectLeft);
            MapKey("#right", TextEditOp.SelectRight);
            MapKey("#up", TextEditOp.SelectUp);
            MapKey("#down", TextEditOp.SelectDown);
            MapKey("delete", TextEditOp.Delete);
            MapKey("backspace", TextEditOp.Backspace);
            MapKey("#backspace", TextEditOp.Backspace);

            if (UsesMacKeys())
            {
                MapKey("%left", TextEditOp.MoveGraphicalLineStart);
                MapKey("%right", TextEditOp.MoveGraphicalLineEnd);
                MapKey("&left", TextEditOp.MoveWordLeft);
                MapKey("&right", TextEditOp.MoveWordRight);
                MapKey("&up", TextEditOp.MoveParagraphBackward);
                MapKey("&down", TextEditOp.MoveParagraphForward);
                MapKey("^left", TextEditOp.MoveGraphicalLineStart);
                MapKey("^right", TextEditOp.MoveGraphicalLineEnd);
                MapKey("^up", TextEditOp.MoveTextStart);
                MapKey("^down", TextEditOp.MoveTextEnd);
                MapKey("#home", TextEditOp.SelectTextStart);
                MapKey("#end", TextEditOp.SelectTextEnd);
                MapKey("#^left", TextEditOp.ExpandSelectGraphicalLineStart);
                MapKey("#^right", TextEditOp.ExpandSelectGraphicalLineEnd);
                MapKey("#^up", TextEditOp.SelectParagraphBackward);
                MapKey("#^down", TextEditOp.SelectParagraphForward);
                MapKey("#&left", TextEditOp.SelectWordLeft);
                MapKey("#&right", TextEditOp.SelectWordRight);
                MapKey("#&up", TextEditOp.SelectParagraphBackward);
                MapKey("#&down", TextEditOp.SelectParagraphForward);
                MapKey("#%left", TextEditOp.ExpandSelectGraphicalLineStart);
                MapKey("#%right", TextEditOp.ExpandSelectGraphicalLineEnd);
                MapKey("#%up", TextEditOp.SelectTextStart);
                MapKey("#%down", TextEditOp.SelectTextEnd);
                MapKey("%a", TextEditOp.SelectAll);
                MapKey("%x", TextEditOp.Cut);
                MapKey("%c", TextEditOp.Copy);
                MapKey("%v", TextEditOp.Paste);
                MapKey("^d", TextEditOp.Delete);
                MapKey("^h", TextEditOp.Backspace);
                MapKey("^b", TextEditOp.MoveLeft);
                MapKey("^f", TextEditOp.MoveRight);
                MapKey("^a", TextEditOp.MoveLineStart);
                MapKey("^e", TextEditOp.MoveLineEnd);
                MapKey("&delete", TextEditOp.DeleteWordForward);
                MapKey("&backspace", TextEditOp.DeleteWordBack);
                MapKey("%backspace", TextEditOp.DeleteLineBack);
            }
            else
            {
                MapKey("home", TextEditOp.MoveGraphicalLineStart);
                MapKey("end", TextEditOp.MoveGraphicalLineEnd);
                MapKey("^left", TextEditOp.MoveWordLeft);
                MapKey("^right", TextEditOp.MoveWordRight);
                MapKey("^up", TextEditOp.MoveParagraphBackward);
                MapKey("^down", TextEditOp.MoveParagraphForward);
                MapKey("%left", TextEditOp.MoveToEndOfPreviousWord);
                MapKey("%right", TextEditOp.MoveToStartOfNextWord);
                MapKey("%up", TextEditOp.MoveParagraphBackward);
                MapKey("%down", TextEditOp.MoveParagraphForward);
                MapKey("#^left", TextEditOp.SelectToEndOfPreviousWord);
                MapKey("#^right", TextEditOp.SelectToStartOfNextWord);
                MapKey("#^up", TextEditOp.SelectParagraphBackward);
                MapKey("#^down", TextEditOp.SelectParagraphForward);
                MapKey("#home", TextEditOp.SelectGraphicalLineStart);
                MapKey("#end", TextEditOp.SelectGraphicalLineEnd);
                MapKey("^delete", TextEditOp.DeleteWordForward);
                MapKey("^backspace", TextEditOp.DeleteWordBack);
                MapKey("%backspace", TextEditOp.DeleteLineBack);
                MapKey("^a", TextEditOp.SelectAll);
                MapKey("^x", TextEditOp.Cut);
                MapKey("^c", TextEditOp.Copy);
                MapKey("^v", TextEditOp.Paste);
                MapKey("#delete", TextEditOp.Cut);
                MapKey("^insert", TextEditOp.Copy);
                MapKey("#insert", TextEditOp.Paste);
            }
        }

        // ---- editing ----

        public void Insert(char c)
        {
            ReplaceSelection(c.ToString());
        }

        public void ReplaceSelection(string replace)
        {
            DeleteSelection();
            text = text.Insert(cursorIndex, replace);
            selectIndex = cursorIndex += replace.Length;
            ClearCursorPos();
        }

        public bool DeleteSelection()
        {
            if (cursorIndex == selectIndex)
                return false;
            if (cursorIndex < selectIndex)
            {
                text = text.Substring(0, cursorIndex) + text.Substring(selectIndex);
                selectIndex = cursorIndex;
            }
            else
            {
                text = text.Substring(0, selectIndex) + text.Substring(cursorIndex);
                cursorIndex = selectIndex;
            }
            ClearCursorPos();
            return true;
        }

        public bool Delete()
        {
            if (hasSelection)
                return DeleteSelection();
            if (cursorIndex < text.Length)
            {
                text = text.Remove(cursorIndex, 1);
                return true;
            }
            return false;
        }

        public bool Backspace()
        {
            if (hasSelection)
                return DeleteSelection();
            if (cursorIndex > 0)
            {
                text = text.Remove(cursorIndex - 1, 1);
                selectIndex = cursorIndex = cursorIndex - 1;
                ClearCursorPos();
                return true;
            }
            return false;
        }

        public bool DeleteWordBack()
        {
            if (hasSelection)
                return DeleteSelection();
            int prev = FindEndOfPreviousWord(cursorIndex);
            if (cursorIndex == prev)
                return false;
            text = text.Remove(prev, cursorIndex - prev);
            selectIndex = cursorIndex = prev;
            return true;
        }

        public bool DeleteWordForward()
        {
            if (hasSelection)
                return DeleteSelection();
            if (cursorIndex >= text.Length)
                return false;
            int next = FindStartOfNextWord(cursorIndex);
            text = text.Remove(cursorIndex, next - cursorIndex);
            return true;
        }

        public bool DeleteLineBack()
        {
            if (hasSelection)
                return DeleteSelection();
            int p = cursorIndex;
            int i = p;
            while (i-- > 0)
            {
                if (text[i] == '\n')
                {
                    p = i + 1;
                    break;
                }
            }
            if (i == -1)
                p = 0;
            if (cursorIndex == p)
                return false;
            text = text.Remove(p, cursorIndex - p);
            selectIndex = cursorIndex = p;
            return true;
        }

        // ---- the copy buffer ----

        public static bool CanPaste()
        {
            return GUIUtility.systemCopyBuffer.Length != 0;
        }

        public void Copy()
        {
            if (selectIndex == cursorIndex || isPasswordField)
                return;
            GUIUtility.systemCopyBuffer = SelectedText;
        }

        public bool Cut()
        {
            if (isPasswordField)
                return false;
            Copy();
            return DeleteSelection();
        }

        public bool Paste()
        {
            string pasted = GUIUtility.systemCopyBuffer;
            if (pasted == "")
                return false;
            if (!multiline)
                pasted = ReplaceNewlinesWithSpaces(pasted);
            ReplaceSelection(pasted);
            return true;
        }

        static string ReplaceNewlinesWithSpaces(string value)
        {
            value = value.Replace("\r\n", " ");
            value = value.Replace('\n', ' ');
            value = value.Replace('\r', ' ');
            return value;
        }

        // ---- movement ----

        public void MoveLeft()
        {
            if (m_CursorIndex == m_SelectIndex)
            {
                cursorIndex--;
                selectIndex = cursorIndex;
            }
            else if (m_CursorIndex > m_SelectIndex)
                cursorIndex = selectIndex;
            else
                selectIndex = cursorIndex;
            ClearCursorPos();
        }

        public void MoveRight()
        {
            ClearCursorPos();
            if (m_SelectIndex == m_CursorIndex)
            {
                cursorIndex++;
                DetectFocusChange();
                selectIndex = cursorIndex;
            }
            else if (m_SelectIndex > m_CursorIndex)
                cursorIndex = selectIndex;
            else
                selectIndex = cursorIndex;
        }

        // The collapse goes through the properties: the cursor may end where the collapse put
        // it, and it still moved.
        public void MoveUp()
        {
            if (m_SelectIndex < m_CursorIndex)
                selectIndex = cursorIndex;
            else
                cursorIndex = selectIndex;
            GrabGraphicalCursorPos();
            graphicalCursorPos.y -= 1;
            cursorIndex = selectIndex = style.GetCursorStringIndex(position, m_Content, graphicalCursorPos);
            if (cursorIndex <= 0)
                ClearCursorPos();
        }

        public void MoveDown()
        {
            if (m_SelectIndex > m_CursorIndex)
                selectIndex = cursorIndex;
            else
                cursorIndex = selectIndex;
            GrabGraphicalCursorPos();
            graphicalCursorPos.y += style.lineHeight + 5;
            cursorIndex = selectIndex = style.GetCursorStringIndex(position, m_Content, graphicalCursorPos);
            if (cursorIndex == text.Length)
                ClearCursorPos();
        }

        public void MoveLineStart()
        {
            int p = selectIndex < cursorIndex ? selectIndex : cursorIndex;
            int i = p;
            while (i-- != 0)
            {
                if (text[i] == '\n')
                {
                    selectIndex = cursorIndex = i + 1;
                    return;
                }
            }
            selectIndex = cursorIndex = 0;
        }

        public void MoveLineEnd()
        {
            int p = selectIndex > cursorIndex ? selectIndex : cursorIndex;
            int i = p;
            int length = text.Length;
            while (i < length)
            {
                if (text[i] == '\n')
                {
                    selectIndex = cursorIndex = i;
                    return;
                }
                i++;
            }
            selectIndex = cursorIndex = length;
        }

        public void MoveGraphicalLineStart()
        {
            cursorIndex = selectIndex = GetGraphicalLineStart(cursorIndex < selectIndex ? cursorIndex : selectIndex);
        }

        public void MoveGraphicalLineEnd()
        {
            cursorIndex = selectIndex = GetGraphicalLineEnd(cursorIndex > selectIndex ? cursorIndex : selectIndex);
        }

        public void MoveTextStart()
        {
            selectIndex = cursorIndex = 0;
        }

        public void MoveTextEnd()
        {
            selectIndex = cursorIndex = text.Length;
        }

        int IndexOfEndOfLine(int startIndex)
        {
            int index = text.IndexOf('\n', startIndex);
            return index != -1 ? index : text.Length;
        }

        // The index just after the last line feed at or before `at` (0 when none).
        int StartOfLineBefore(int at)
        {
            if (at < 0)
                return 0;
            return text.LastIndexOf('\n', Math.Min(at, text.Length - 1)) + 1;
        }

        public void MoveParagraphForward()
        {
            cursorIndex = cursorIndex > selectIndex ? cursorIndex : selectIndex;
            if (cursorIndex < text.Length)
                selectIndex = cursorIndex = IndexOfEndOfLine(cursorIndex + 1);
        }

        public void MoveParagraphBackward()
        {
            cursorIndex = cursorIndex < selectIndex ? cursorIndex : selectIndex;
            if (cursorIndex > 1)
                selectIndex = cursorIndex = StartOfLineBefore(cursorIndex - 2);
            else
                selectIndex = cursorIndex = 0;
        }

        public void MoveWordRight()
        {
            cursorIndex = cursorIndex > selectIndex ? cursorIndex : selectIndex;
            cursorIndex = selectIndex = FindNextSeperator(cursorIndex);
            ClearCursorPos();
        }

        public void MoveWordLeft()
        {
            cursorIndex = cursorIndex < selectIndex ? cursorIndex : selectIndex;
            cursorIndex = FindPrevSeperator(cursorIndex);
            selectIndex = cursorIndex;
        }

        public void MoveToStartOfNextWord()
        {
            ClearCursorPos();
            if (cursorIndex != selectIndex)
            {
                MoveRight();
                return;
            }
            cursorIndex = selectIndex = FindStartOfNextWord(cursorIndex);
        }

        public void MoveToEndOfPreviousWord()
        {
            ClearCursorPos();
            if (cursorIndex != selectIndex)
            {
                MoveLeft();
                return;
            }
            cursorIndex = selectIndex = FindEndOfPreviousWord(cursorIndex);
        }

        // ---- selection ----

        public void SelectLeft()
        {
            if (wordJustSelected && cursorIndex > selectIndex)
                Swap();
            wordJustSelected = false;
            cursorIndex--;
        }

        public void SelectRight()
        {
            if (wordJustSelected && cursorIndex < selectIndex)
                Swap();
            wordJustSelected = false;
            cursorIndex++;
        }

        void Swap()
        {
            int temp = cursorIndex;
            cursorIndex = selectIndex;
            selectIndex = temp;
        }

        public void SelectUp()
        {
            GrabGraphicalCursorPos();
            graphicalCursorPos.y -= 1;
            cursorIndex = style.GetCursorStringIndex(position, m_Content, graphicalCursorPos);
        }

        public void SelectDown()
        {
            GrabGraphicalCursorPos();
            graphicalCursorPos.y += style.lineHeight + 5;
            cursorIndex = style.GetCursorStringIndex(position, m_Content, graphicalCursorPos);
        }

        public void SelectTextEnd()
        {
            cursorIndex = text.Length;
        }

        public void SelectTextStart()
        {
            cursorIndex = 0;
        }

        public void SelectGraphicalLineStart()
        {
            ClearCursorPos();
            cursorIndex = GetGraphicalLineStart(cursorIndex);
        }

        public void SelectGraphicalLineEnd()
        {
            ClearCursorPos();
            cursorIndex = GetGraphicalLineEnd(cursorIndex);
        }

        public void ExpandSelectGraphicalLineStart()
        {
            ClearCursorPos();
            if (cursorIndex < selectIndex)
                cursorIndex = GetGraphicalLineStart(cursorIndex);
            else
            {
                int temp = cursorIndex;
                cursorIndex = GetGraphicalLineStart(selectIndex);
                selectIndex = temp;
            }
        }

        public void ExpandSelectGraphicalLineEnd()
        {
            ClearCursorPos();
            if (cursorIndex > selectIndex)
                cursorIndex = GetGraphicalLineEnd(cursorIndex);
            else
            {
                int temp = cursorIndex;
                cursorIndex = GetGraphicalLineEnd(selectIndex);
                selectIndex = temp;
            }
        }

        public void SelectWordRight()
        {
            ClearCursorPos();
            int cachedPos = selectIndex;
            if (cursorIndex < selectIndex)
            {
                selectIndex = cursorIndex;
                MoveWordRight();
                selectIndex = cachedPos;
                cursorIndex = cursorIndex < selectIndex ? cursorIndex : selectIndex;
                return;
            }
            selectIndex = cursorIndex;
            MoveWordRight();
            selectIndex = cachedPos;
        }

        public void SelectWordLeft()
        {
            ClearCursorPos();
            int cachedPos = selectIndex;
            if (cursorIndex > selectIndex)
            {
                selectIndex = cursorIndex;
                MoveWordLeft();
                selectIndex = cachedPos;
                cursorIndex = cursorIndex > selectIndex ? cursorIndex : selectIndex;
                return;
            }
            selectIndex = cursorIndex;
            MoveWordLeft();
            selectIndex = cachedPos;
        }

        public void SelectToEndOfPreviousWord()
        {
            ClearCursorPos();
            cursorIndex = FindEndOfPreviousWord(cursorIndex);
        }

        public void SelectToStartOfNextWord()
        {
            ClearCursorPos();
            cursorIndex = FindStartOfNextWord(cursorIndex);
        }

        public void SelectParagraphForward()
        {
            ClearCursorPos();
            bool wasBehind = cursorIndex < selectIndex;
            if (cursorIndex < text.Length)
            {
                cursorIndex = IndexOfEndOfLine(cursorIndex + 1);
                if (wasBehind && cursorIndex > selectIndex)
                    cursorIndex = selectIndex;
            }
        }

        public void SelectParagraphBackward()
        {
            ClearCursorPos();
            bool wasInFront = cursorIndex > selectIndex;
            if (cursorIndex > 1)
            {
                cursorIndex = StartOfLineBefore(cursorIndex - 2);
                if (wasInFront && cursorIndex < selectIndex)
                    cursorIndex = selectIndex;
            }
            else
                selectIndex = cursorIndex = 0;
        }

        public void SelectAll()
        {
            cursorIndex = 0;
            selectIndex = text.Length;
            ClearCursorPos();
        }

        public void SelectNone()
        {
            selectIndex = cursorIndex;
            ClearCursorPos();
        }

        public void SelectCurrentWord()
        {
            ClearCursorPos();
            int length = text.Length;
            selectIndex = cursorIndex;
            if (length == 0)
                return;
            if (cursorIndex >= length)
                m_CursorIndex = length - 1;
            if (selectIndex >= length)
                m_SelectIndex--;
            if (cursorIndex < selectIndex)
            {
                cursorIndex = FindEndOfClassification(cursorIndex, -1);
                selectIndex = FindEndOfClassification(selectIndex, 1);
            }
            else
            {
                cursorIndex = FindEndOfClassification(cursorIndex, 1);
                selectIndex = FindEndOfClassification(selectIndex, -1);
            }
            wordJustSelected = true;
        }

        public void SelectCurrentParagraph()
        {
            ClearCursorPos();
            int length = text.Length;
            if (cursorIndex < length)
                cursorIndex = IndexOfEndOfLine(cursorIndex) + 1;
            if (selectIndex != 0)
                selectIndex = StartOfLineBefore(selectIndex - 1);
        }

        // ---- the mouse ----

        int IndexUnder(Vector2 cursorPosition)
        {
            return style.GetCursorStringIndex(position, m_Content, cursorPosition + scrollOffset);
        }

        public void MoveCursorToPosition(Vector2 cursorPosition)
        {
            selectIndex = IndexUnder(cursorPosition);
            if (!Event.current.shift)
                cursorIndex = selectIndex;
            DetectFocusChange();
        }

        public void MoveAltCursorToPosition(Vector2 cursorPosition)
        {
            altCursorPos = Mathf.Min(text.Length, IndexUnder(cursorPosition));
            DetectFocusChange();
        }

        public bool IsOverSelection(Vector2 cursorPosition)
        {
            int p = IndexUnder(cursorPosition);
            return p < Mathf.Max(cursorIndex, selectIndex) && p > Mathf.Min(cursorIndex, selectIndex);
        }

        public void SelectToPosition(Vector2 cursorPosition)
        {
            if (!mouseDragSelectsWholeWords)
            {
                cursorIndex = IndexUnder(cursorPosition);
                return;
            }
            int p = IndexUnder(cursorPosition);
            if (dblClickSnap == DblClickSnapping.WORDS)
            {
                if (p < dblClickInitPos)
                {
                    cursorIndex = FindEndOfClassification(p, -1);
                    selectIndex = FindEndOfClassification(dblClickInitPos, 1);
                }
                else
                {
                    if (p >= text.Length)
                        p = text.Length - 1;
                    cursorIndex = FindEndOfClassification(p, 1);
                    selectIndex = FindEndOfClassification(dblClickInitPos - 1, -1);
                }
            }
            else
            {
                if (p < dblClickInitPos)
                {
                    cursorIndex = p > 0 ? StartOfLineBefore(Math.Max(0, p - 2)) : 0;
                    selectIndex = Math.Max(0, text.LastIndexOf('\n', Math.Max(0, Math.Min(dblClickInitPos, text.Length - 1))));
                }
                else
                {
                    cursorIndex = p < text.Length ? IndexOfEndOfLine(p) : text.Length;
                    selectIndex = StartOfLineBefore(Math.Max(0, dblClickInitPos - 2));
                }
            }
        }

        public void MoveSelectionToAltCursor()
        {
            if (altCursorPos == -1)
                return;
            // The text may have got shorter since the drop cursor was placed.
            int p = Math.Min(altCursorPos, text.Length);
            string selected = SelectedText;
            text = text.Insert(p, selected);
            if (p < cursorIndex)
            {
                cursorIndex += selected.Length;
                selectIndex += selected.Length;
            }
            DeleteSelection();
            selectIndex = cursorIndex = p;
            ClearCursorPos();
        }

        public void MouseDragSelectsWholeWords(bool on)
        {
            mouseDragSelectsWholeWords = on;
            dblClickInitPos = cursorIndex;
        }

        public void DblClickSnap(DblClickSnapping snapping)
        {
            dblClickSnap = snapping;
        }

        // ---- graphical lines ----

        int GetGraphicalLineStart(int p)
        {
            Vector2 point = style.GetCursorPixelPosition(position, m_Content, p);
            point.x = 0;
            return style.GetCursorStringIndex(position, m_Content, point);
        }

        int GetGraphicalLineEnd(int p)
        {
            Vector2 point = style.GetCursorPixelPosition(position, m_Content, p);
            point.x += 5000;
            return style.GetCursorStringIndex(position, m_Content, point);
        }

        // ---- words ----

        static bool isLetterLikeChar(char c)
        {
            return Char.IsLetterOrDigit(c) || c == '\'';
        }

        CharacterType ClassifyChar(char c)
        {
            if (Char.IsWhiteSpace(c))
                return CharacterType.WhiteSpace;
            if (Char.IsLetterOrDigit(c) || c == '\'')
                return CharacterType.LetterLike;
            return CharacterType.Symbol;
        }

        public int FindStartOfNextWord(int p)
        {
            int length = text.Length;
            if (p == length)
                return p;
            char c = text[p];
            CharacterType type = ClassifyChar(c);
            if (type != CharacterType.WhiteSpace)
            {
                p++;
                while (p < length && ClassifyChar(text[p]) == type)
                    p++;
            }
            else if (c == '\t' || c == '\n')
                return p + 1;
            if (p == length)
                return p;
            if (text[p] == ' ')
            {
                while (p < length && Char.IsWhiteSpace(text[p]))
                    p++;
            }
            return p;
        }

        int FindEndOfPreviousWord(int p)
        {
            if (p == 0)
                return p;
            p--;
            while (p > 0 && text[p] == ' ')
                p--;
            CharacterType type = ClassifyChar(text[p]);
            if (type != CharacterType.WhiteSpace)
            {
                while (p > 0 && ClassifyChar(text[p - 1]) == type)
                    p--;
            }
            return p;
        }

        int FindNextSeperator(int startPos)
        {
            int length = text.Length;
            while (startPos < length && !isLetterLikeChar(text[startPos]))
                startPos++;
            while (startPos < length && isLetterLikeChar(text[startPos]))
                startPos++;
            return startPos;
        }

        int FindPrevSeperator(int startPos)
        {
            if (startPos <= 0)
                return 0;
            startPos--;
            while (startPos > 0 && !isLetterLikeChar(text[startPos]))
                startPos--;
            while (startPos >= 0 && isLetterLikeChar(text[startPos]))
                startPos--;
            return startPos + 1;
        }

        int FindEndOfClassification(int p, int dir)
        {
            int length = text.Length;
            if (p >= length || p < 0)
                return p;
            CharacterType type = ClassifyChar(text[p]);
            do
            {
                p += dir;
                if (p < 0)
                    return 0;
                if (p >= length)
                    return length;
            }
            while (ClassifyChar(text[p]) == type);
            return dir == 1 ? p : p + 1;
        }

        // ---- drawing ----

        // The field with its selection and cursor, scrolled; an input method's pending text is
        // shown at the cursor, underlined, without entering the text.
        public void DrawCursor(string newText)
        {
            string realText = text;
            int cursorPos = cursorIndex;
            string composition = Input.compositionString ?? "";
            if (composition.Length > 0)
            {
                m_Content.text = newText.Substring(0, cursorIndex) + composition + newText.Substring(selectIndex);
                cursorPos += composition.Length;
            }
            else
                m_Content.text = newText;

            graphicalCursorPos = style.GetCursorPixelPosition(new Rect(0, 0, position.width, position.height), m_Content, cursorPos);
            Vector2 originalContentOffset = style.contentOffset;
            style.contentOffset -= scrollOffset;
            style.Internal_clipOffset = scrollOffset;
            Input.compositionCursorPos = graphicalCursorPos + new Vector2(position.x, position.y + style.lineHeight) - scrollOffset;

            if (composition.Length > 0)
                style.DrawWithTextSelection(position, m_Content, controlID, cursorIndex, cursorIndex + composition.Length, true);
            else
                style.DrawWithTextSelection(position, m_Content, controlID, cursorIndex, selectIndex);
            if (altCursorPos != -1)
                style.DrawCursor(position, m_Content, controlID, altCursorPos);

            style.contentOffset = originalContentOffset;
            style.Internal_clipOffset = Vector2.zero;
            m_Content.text = realText;
        }

        // ---- cursor positions, backup, scrolling ----

        public void GrabGraphicalCursorPos()
        {
            if (!hasCursorColumn)
            {
                graphicalCursorPos = style.GetCursorPixelPosition(position, m_Content, cursorIndex);
                graphicalSelectPos = style.GetCursorPixelPosition(position, m_Content, selectIndex);
                hasCursorColumn = false;
            }
        }

        public void ClearCursorPos()
        {
            hasCursorColumn = false;
            altCursorPos = -1;
        }

        public void SaveBackup()
        {
            backupText = text;
            backupCursorIndex = cursorIndex;
            backupSelectIndex = selectIndex;
        }

        public void Undo()
        {
            m_Content.text = backupText;
            cursorIndex = backupCursorIndex;
            selectIndex = backupSelectIndex;
        }

        internal void UpdateScrollOffsetIfNeeded()
        {
            EventType type = Event.current.type;
            if (type != EventType.Repaint && type != EventType.Layout)
                UpdateScrollOffset();
        }

        internal void UpdateScrollOffset()
        {
            int cursorPos = cursorIndex;
            graphicalCursorPos = style.GetCursorPixelPosition(new Rect(0, 0, position.width, position.height), m_Content, cursorPos);
            Rect view = style.padding.Remove(position);
            Vector2 contentSize = new Vector2(style.CalcSize(m_Content).x, style.CalcHeight(m_Content, position.width));

            if (contentSize.x < position.width)
                scrollOffset.x = 0;
            else if (cursorMoved)
            {
                if (graphicalCursorPos.x + 1 > scrollOffset.x + view.width)
                    scrollOffset.x = graphicalCursorPos.x - view.width;
                if (graphicalCursorPos.x < scrollOffset.x + style.padding.left)
                    scrollOffset.x = graphicalCursorPos.x - style.padding.left;
            }

            if (contentSize.y < view.height)
                scrollOffset.y = 0;
            else if (cursorMoved)
            {
                if (graphicalCursorPos.y + style.lineHeight > scrollOffset.y + view.height + style.padding.top)
                    scrollOffset.y = graphicalCursorPos.y - view.height - style.padding.top + style.lineHeight;
                if (graphicalCursorPos.y < scrollOffset.y + style.padding.top)
                    scrollOffset.y = graphicalCursorPos.y - style.padding.top;
            }

            if (scrollOffset.y > 0 && contentSize.y - scrollOffset.y < view.height)
                scrollOffset.y = contentSize.y - view.height - style.padding.top - style.padding.bottom;
            scrollOffset.y = scrollOffset.y < 0 ? 0 : scrollOffset.y;
            cursorMoved = false;
        }
    }
}
