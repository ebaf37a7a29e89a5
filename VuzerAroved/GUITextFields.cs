namespace VuzerAroved
{
    // Text fields: the caller's string edited in place through the field's TextEditor (kept per
    // control id). With an on-screen keyboard a press opens it and the field shows its text;
    // elsewhere the field handles the mouse and keys itself.
    public partial class GUI
    {
        // Whether fields take the on-screen keyboard path; tests of the desktop path replace it.
        internal static System.Func<bool> s_UsesOnScreenKeyboard = () => TouchScreenKeyboard.isSupported;

        public static string TextField(Rect position, string text) { return TextField(position, text, -1, skin.textField); }
        public static string TextField(Rect position, string text, int maxLength) { return TextField(position, text, maxLength, skin.textField); }
        public static string TextField(Rect position, string text, GUIStyle style) { return TextField(position, text, -1, style); }

        public static string TextField(Rect position, string text, int maxLength, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            GUIContent content = GUIContent.Temp(text);
            DoTextField(position, GUIUtility.GetControlID(FocusType.Keyboard, position), content, false, maxLength, style);
            return content.text;
        }

        public static string TextArea(Rect position, string text) { return DoTextArea(position, text, -1, skin.textArea, true); }
        public static string TextArea(Rect position, string text, int maxLength) { return DoTextArea(position, text, maxLength, skin.textArea, true); }
        public static string TextArea(Rect position, string text, GUIStyle style) { return DoTextArea(position, text, -1, style, true); }
        // With both a maximum length and a style the area edits a single line.
        public static string TextArea(Rect position, string text, int maxLength, GUIStyle style) { return DoTextArea(position, text, maxLength, style, false); }

        // Also a single line: edits the content's text, shown with its image.
        public static string TextArea(Rect position, GUIContent content, int maxLength, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            return DoTextArea(position, GUIContent.Temp(content.text, content.image), maxLength, style, false);
        }
        static string DoTextArea(Rect position, string text, int maxLength, GUIStyle style, bool multiline)
        {
            GUIUtility.CheckOnGUI();
            return DoTextArea(position, GUIContent.Temp(text), maxLength, style, multiline);
        }
        static string DoTextArea(Rect position, GUIContent content, int maxLength, GUIStyle style, bool multiline)
        {
            DoTextField(position, GUIUtility.GetControlID(FocusType.Keyboard, position), content, multiline, maxLength, style);
            return content.text;
        }

        public static string PasswordField(Rect position, string password, char maskChar) { return PasswordField(position, password, maskChar, -1, skin.textField); }
        public static string PasswordField(Rect position, string password, char maskChar, int maxLength) { return PasswordField(position, password, maskChar, maxLength, skin.textField); }
        public static string PasswordField(Rect position, string password, char maskChar, GUIStyle style) { return PasswordField(position, password, maskChar, -1, style); }

        public static string PasswordField(Rect position, string password, char maskChar, int maxLength, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            GUIContent content = GUIContent.Temp(PasswordFieldGetStrToShow(password, maskChar));
            bool oldChanged = changed;
            changed = false;
            if (s_UsesOnScreenKeyboard())
                DoTextField(position, GUIUtility.GetControlID(FocusType.Keyboard), content, false, maxLength, style, password, maskChar);
            else
                DoTextField(position, GUIUtility.GetControlID(FocusType.Keyboard, position), content, false, maxLength, style);
            if (changed)
                password = content.text;
            changed = oldChanged || changed;
            return password;
        }

        // What is drawn and measured is masked; key handling works on the real text.
        internal static string PasswordFieldGetStrToShow(string password, char maskChar)
        {
            EventType type = Event.current.type;
            return type == EventType.Repaint || type == EventType.MouseDown ? new string(maskChar, password.Length) : password;
        }

        internal static void DoTextField(Rect position, int id, GUIContent content, bool multiline, int maxLength, GUIStyle style)
        {
            DoTextField(position, id, content, multiline, maxLength, style, null, '\0');
        }

        internal static void DoTextField(Rect position, int id, GUIContent content, bool multiline, int maxLength, GUIStyle style,
                                         string secureText, char maskChar)
        {
            if (maxLength >= 0 && content.text.Length > maxLength)
                content.text = content.text.Substring(0, maxLength);
            GUIUtility.CheckOnGUI();
            TextEditor editor = (TextEditor)GUIUtility.GetStateObject(typeof(TextEditor), id);
            editor.text = content.text;
            editor.SaveBackup();
            editor.position = position;
            editor.style = style;
            editor.multiline = multiline;
            editor.controlID = id;
            editor.DetectFocusChange();
            if (s_UsesOnScreenKeyboard())
                HandleTextFieldEventForTouchscreen(position, id, content, multiline, maxLength, style, secureText, maskChar, editor);
            else
                HandleTextFieldEventForDesktop(position, id, content, multiline, maxLength, style, editor);
            editor.UpdateScrollOffsetIfNeeded();
        }

        static void HandleTextFieldEventForTouchscreen(Rect position, int id, GUIContent content, bool multiline, int maxLength,
                                                       GUIStyle style, string secureText, char maskChar, TextEditor editor)
        {
            Event evt = Event.current;
            switch (evt.type)
            {
                case EventType.Repaint:
                {
                    if (editor.touchKeyboard != null)
                    {
                        content.text = editor.touchKeyboard.text;
                        if (maxLength >= 0 && content.text.Length > maxLength)
                            content.text = content.text.Substring(0, maxLength);
                        if (editor.touchKeyboard.done)
                        {
                            editor.touchKeyboard = null;
                            changed = true;
                        }
                    }
                    string saved = content.text;
                    if (secureText != null)
                        content.text = PasswordFieldGetStrToShow(saved, maskChar);
                    style.Draw(position, content, id, false);
                    content.text = saved;
                    break;
                }
                case EventType.MouseDown:
                    if (!position.Contains(evt.mousePosition))
                        break;
                    GUIUtility.hotControl = id;
                    // The keyboard belongs to one field at a time.
                    if (s_HotTextField != -1 && s_HotTextField != id)
                    {
                        TextEditor previous = (TextEditor)GUIUtility.GetStateObject(typeof(TextEditor), s_HotTextField);
                        previous.touchKeyboard = null;
                    }
                    s_HotTextField = id;
                    if (GUIUtility.keyboardControl != id)
                        GUIUtility.keyboardControl = id;
                    editor.touchKeyboard = TouchScreenKeyboard.Open(secureText != null ? secureText : content.text,
                                                                    TouchScreenKeyboardType.Default, true, multiline,
                                                                    secureText != null);
                    evt.Use();
                    break;
            }
        }

        static void HandleTextFieldEventForDesktop(Rect position, int id, GUIContent content, bool multiline, int maxLength,
                                                   GUIStyle style, TextEditor editor)
        {
            Event evt = Event.current;
            bool textChanged = false;
            switch (evt.type)
            {
                case EventType.MouseDown:
                    if (!position.Contains(evt.mousePosition))
                        break;
                    GUIUtility.hotControl = id;
                    GUIUtility.keyboardControl = id;
                    editor.hasFocus = true;
                    editor.MoveCursorToPosition(Event.current.mousePosition);
                    if (Event.current.clickCount == 2 && skin.settings.doubleClickSelectsWord)
                    {
                        editor.SelectCurrentWord();
                        editor.DblClickSnap(TextEditor.DblClickSnapping.WORDS);
                        editor.MouseDragSelectsWholeWords(true);
                    }
                    if (Event.current.clickCount == 3 && skin.settings.tripleClickSelectsLine)
                    {
                        editor.SelectCurrentParagraph();
                        editor.MouseDragSelectsWholeWords(true);
                        editor.DblClickSnap(TextEditor.DblClickSnapping.PARAGRAPHS);
                    }
                    evt.Use();
                    break;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl != id)
                        break;
                    if (evt.shift)
                        editor.MoveCursorToPosition(Event.current.mousePosition);
                    else
                        editor.SelectToPosition(Event.current.mousePosition);
                    evt.Use();
                    break;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl != id)
                        break;
                    editor.MouseDragSelectsWholeWords(false);
                    GUIUtility.hotControl = 0;
                    evt.Use();
                    break;
                case EventType.KeyDown:
                    if (GUIUtility.keyboardControl != id)
                        return;
                    if (editor.HandleKeyEvent(evt))
                    {
                        evt.Use();
                        textChanged = true;
                        content.text = editor.text;
                        break;
                    }
                    // Tab moves focus and never enters a field; a newline enters a single line only
                    // with alt held.
                    if (evt.keyCode == KeyCode.Tab || evt.character == '\t')
                        return;
                    char c = evt.character;
                    if (c == '\n' && !multiline && !evt.alt)
                        return;
                    Font font = style.font;
                    if (!font)
                        font = skin.font;
                    if ((font != null && font.HasCharacter(c)) || c == '\n')
                    {
                        editor.Insert(c);
                        textChanged = true;
                        break;
                    }
                    if (c == 0)
                    {
                        if (Input.compositionString.Length > 0)
                        {
                            editor.ReplaceSelection("");
                            textChanged = true;
                        }
                        evt.Use();
                    }
                    break;
                case EventType.Repaint:
                    if (GUIUtility.keyboardControl != id)
                        style.Draw(position, content, id, false);
                    else
                        editor.DrawCursor(content.text);
                    break;
            }
            if (GUIUtility.keyboardControl == id)
                GUIUtility.textFieldInput = true;
            if (textChanged)
            {
                changed = true;
                content.text = editor.text;
                if (maxLength >= 0 && content.text.Length > maxLength)
                    content.text = content.text.Substring(0, maxLength);
                evt.Use();
            }
        }
    }
}
