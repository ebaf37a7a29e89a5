using System;
using System.Collections;
using System.Text;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.Events;
using VuzerAroved.Serialization;

namespace VuzerAroved.UI
{
    // One editable string shown through a Text: the stored text, the caret and selection
    // indices, validation of every typed or pasted character, the limit, keys and the clipboard,
    // and the on-screen keyboard on a handheld. The label, caret and pointer side is in
    // InputFieldDisplay.cs.
    [AddComponentMenu("UI/Input Field", 31)]
    public partial class InputField : Selectable, IUpdateSelectedHandler, IBeginDragHandler, IDragHandler, IEndDragHandler,
        IPointerClickHandler, ISubmitHandler, ICanvasElement
    {
        public enum ContentType
        {
            Standard = 0,
            Autocorrected = 1,
            IntegerNumber = 2,
            DecimalNumber = 3,
            Alphanumeric = 4,
            Name = 5,
            EmailAddress = 6,
            Password = 7,
            Pin = 8,
            Custom = 9
        }

        public enum InputType
        {
            Standard = 0,
            AutoCorrect = 1,
            Password = 2
        }

        public enum CharacterValidation
        {
            None = 0,
            Integer = 1,
            Decimal = 2,
            Alphanumeric = 3,
            Name = 4,
            EmailAddress = 5
        }

        public enum LineType
        {
            SingleLine = 0,
            MultiLineSubmit = 1,
            MultiLineNewline = 2
        }

        public delegate char OnValidateInput(string text, int charIndex, char addedChar);

        [Serializable]
        public class SubmitEvent : DerudEvent<string>
        {
        }

        [Serializable]
        public class OnChangeEvent : DerudEvent<string>
        {
        }

        protected enum EditState
        {
            Continue = 0,
            Finish = 1
        }

        const string kEmailSpecialCharacters = "!#$%&'*+-/=?^_`{|}~";
        const char kDecimalPoint = '.';
        const char kApostrophe = '\'';
        const string kSelectAllCommand = "SelectAll";

        protected TouchScreenKeyboard m_TouchKeyboard;
        static readonly char[] s_WordSeparators = { ' ', '.', ',', '\t', '\r', '\n' };

        [SerializeField] [FormerlySerializedAs("text")] protected Text m_TextComponent;
        [SerializeField] protected Graphic m_Placeholder;
        [SerializeField] ContentType m_ContentType = ContentType.Standard;
        [FormerlySerializedAs("inputType")] [SerializeField] InputType m_InputType = InputType.Standard;
        [FormerlySerializedAs("asteriskChar")] [SerializeField] char m_AsteriskChar = '*';
        [FormerlySerializedAs("keyboardType")] [SerializeField] TouchScreenKeyboardType m_KeyboardType = TouchScreenKeyboardType.Default;
        [SerializeField] LineType m_LineType = LineType.SingleLine;
        [FormerlySerializedAs("hideMobileInput")] [SerializeField] bool m_HideMobileInput = false;
        [FormerlySerializedAs("validation")] [SerializeField] CharacterValidation m_CharacterValidation = CharacterValidation.None;
        [FormerlySerializedAs("characterLimit")] [SerializeField] int m_CharacterLimit = 0;
        [FormerlySerializedAs("m_OnSubmit")] [FormerlySerializedAs("onSubmit")] [FormerlySerializedAs("m_EndEdit")]
        [SerializeField] SubmitEvent m_OnEndEdit = new SubmitEvent();
        [FormerlySerializedAs("onValueChange")] [FormerlySerializedAs("m_OnValueChange")]
        [SerializeField] OnChangeEvent m_OnValueChanged = new OnChangeEvent();
        [FormerlySerializedAs("onValidateInput")] [SerializeField] OnValidateInput m_OnValidateInput;
        [SerializeField] Color m_CaretColor = new Color(50f / 255f, 50f / 255f, 50f / 255f, 1f);
        [SerializeField] bool m_CustomCaretColor = false;
        [FormerlySerializedAs("selectionColor")] [SerializeField] Color m_SelectionColor = new Color(168f / 255f, 206f / 255f, 255f / 255f, 192f / 255f);
        [SerializeField] [FormerlySerializedAs("mValue")] protected string m_Text = string.Empty;
        [SerializeField] [Range(0f, 4f)] float m_CaretBlinkRate = 0.85f;
        [SerializeField] [Range(1, 5)] int m_CaretWidth = 1;
        [SerializeField] bool m_ReadOnly = false;

        protected int m_AnchorIndex = 0;
        protected int m_FocusIndex = 0;

        bool m_EditingActive;
        bool m_ActivatePending;
        bool m_WasCanceled;
        bool m_FocusTransitionDone;
        string m_TextBeforeEdit = "";
        Event m_EventBuffer = new Event();

        // Set when the last activation found no on-screen keyboard behind the platform (a
        // headless or desktop host): the field then edits through keys and pasted text.
        bool m_NoOnScreenKeyboard;

        protected InputField()
        {
        }

        // ---- properties ----

        public Text textComponent
        {
            get { return m_TextComponent; }
            set { SetPropertyUtility.SetClass(ref m_TextComponent, value); }
        }

        public Graphic placeholder
        {
            get { return m_Placeholder; }
            set { SetPropertyUtility.SetClass(ref m_Placeholder, value); }
        }

        public SubmitEvent onEndEdit
        {
            get { return m_OnEndEdit; }
            set { SetPropertyUtility.SetClass(ref m_OnEndEdit, value); }
        }

        [Obsolete("onValueChange has been renamed to onValueChanged")]
        public OnChangeEvent onValueChange
        {
            get { return onValueChanged; }
            set { onValueChanged = value; }
        }

        public OnChangeEvent onValueChanged
        {
            get { return m_OnValueChanged; }
            set { SetPropertyUtility.SetClass(ref m_OnValueChanged, value); }
        }

        public OnValidateInput onValidateInput
        {
            get { return m_OnValidateInput; }
            set { SetPropertyUtility.SetClass(ref m_OnValidateInput, value); }
        }

        public ContentType contentType
        {
            get { return m_ContentType; }
            set { if (SetPropertyUtility.SetStruct(ref m_ContentType, value)) EnforceContentType(); }
        }

        public LineType lineType
        {
            get { return m_LineType; }
            set
            {
                if (SetPropertyUtility.SetStruct(ref m_LineType, value))
                {
                    if (m_ContentType != ContentType.Standard && m_ContentType != ContentType.Autocorrected)
                        contentType = ContentType.Custom;
                }
            }
        }

        public InputType inputType
        {
            get { return m_InputType; }
            set { if (SetPropertyUtility.SetStruct(ref m_InputType, value)) SetToCustom(); }
        }

        public TouchScreenKeyboardType keyboardType
        {
            get { return m_KeyboardType; }
            set { if (SetPropertyUtility.SetStruct(ref m_KeyboardType, value)) SetToCustom(); }
        }

        public CharacterValidation characterValidation
        {
            get { return m_CharacterValidation; }
            set { if (SetPropertyUtility.SetStruct(ref m_CharacterValidation, value)) SetToCustom(); }
        }

        public int characterLimit
        {
            get { return m_CharacterLimit; }
            set { if (SetPropertyUtility.SetStruct(ref m_CharacterLimit, Math.Max(0, value))) UpdateLabel(); }
        }

        public char asteriskChar
        {
            get { return m_AsteriskChar; }
            set { if (SetPropertyUtility.SetStruct(ref m_AsteriskChar, value)) UpdateLabel(); }
        }

        public float caretBlinkRate
        {
            get { return m_CaretBlinkRate; }
            set
            {
                if (SetPropertyUtility.SetStruct(ref m_CaretBlinkRate, value) && m_EditingActive)
                    SetCaretActive();
            }
        }

        public int caretWidth
        {
            get { return m_CaretWidth; }
            set { if (SetPropertyUtility.SetStruct(ref m_CaretWidth, value)) MarkGeometryAsDirty(); }
        }

        // Without a label to follow, the caret keeps its own colour.
        public Color caretColor
        {
            get { return customCaretColor || m_TextComponent == null ? m_CaretColor : m_TextComponent.color; }
            set { if (SetPropertyUtility.SetColor(ref m_CaretColor, value)) MarkGeometryAsDirty(); }
        }

        public bool customCaretColor
        {
            get { return m_CustomCaretColor; }
            set
            {
                if (m_CustomCaretColor != value)
                {
                    m_CustomCaretColor = value;
                    MarkGeometryAsDirty();
                }
            }
        }

        public Color selectionColor
        {
            get { return m_SelectionColor; }
            set { if (SetPropertyUtility.SetColor(ref m_SelectionColor, value)) MarkGeometryAsDirty(); }
        }

        public bool readOnly
        {
            get { return m_ReadOnly; }
            set { m_ReadOnly = value; }
        }

        public bool shouldHideMobileInput
        {
            get
            {
                switch ((int)Application.platform)
                {
                    case 8:
                    case 11:
                    case 22:
                    case 23:
                    case 31:
                        return m_HideMobileInput;
                }
                return true;
            }
            set { SetPropertyUtility.SetStruct(ref m_HideMobileInput, value); }
        }

        bool shouldActivateOnSelect
        {
            get { return (int)Application.platform != 31; }
        }

        public bool isFocused
        {
            get { return m_EditingActive; }
        }

        public bool wasCanceled
        {
            get { return m_WasCanceled; }
        }

        public bool multiLine
        {
            get { return m_LineType == LineType.MultiLineNewline || m_LineType == LineType.MultiLineSubmit; }
        }

        protected bool hasSelection
        {
            get { return caretPositionInternal != caretSelectPositionInternal; }
        }

        static string clipboard
        {
            get { return GUIUtility.systemCopyBuffer; }
            set { GUIUtility.systemCopyBuffer = value; }
        }

        // The keyboard path: a handheld whose platform keyboard answered the last activation.
        bool editsThroughKeyboard
        {
            get { return TouchScreenKeyboard.isSupported && !m_NoOnScreenKeyboard; }
        }

        public string text
        {
            get
            {
                if (m_TouchKeyboard != null && m_TouchKeyboard.active && TouchScreenKeyboard.isSupported && EventSystem.current != null
                    && EventSystem.current.currentSelectedGameObject == gameObject)
                    return m_TouchKeyboard.text;
                return m_Text;
            }
            set
            {
                value = value ?? "";
                if (text == value)
                    return;
                m_Text = value;
                if (m_TouchKeyboard != null)
                    m_TouchKeyboard.text = m_Text;
                // Each index on its own: a focus beyond the new end would otherwise stay and be
                // read outside the string.
                if (m_AnchorIndex > m_Text.Length)
                    m_AnchorIndex = m_Text.Length;
                if (m_FocusIndex > m_Text.Length)
                    m_FocusIndex = m_Text.Length;
                SendOnValueChanged();
                UpdateLabel();
            }
        }

        // ---- caret and selection indices ----

        static int compositionLength
        {
            get
            {
                string composition = Input.compositionString;
                return composition == null ? 0 : composition.Length;
            }
        }

        protected int caretPositionInternal
        {
            get { return m_AnchorIndex + compositionLength; }
            set { m_AnchorIndex = value; ClampPos(ref m_AnchorIndex); }
        }

        protected int caretSelectPositionInternal
        {
            get { return m_FocusIndex + compositionLength; }
            set { m_FocusIndex = value; ClampPos(ref m_FocusIndex); }
        }

        public int caretPosition
        {
            get { return m_FocusIndex + compositionLength; }
            set
            {
                selectionAnchorPosition = value;
                selectionFocusPosition = value;
            }
        }

        public int selectionAnchorPosition
        {
            get { return m_AnchorIndex + compositionLength; }
            set
            {
                if (compositionLength != 0)
                    return;
                m_AnchorIndex = value;
                ClampPos(ref m_AnchorIndex);
            }
        }

        public int selectionFocusPosition
        {
            get { return m_FocusIndex + compositionLength; }
            set
            {
                if (compositionLength != 0)
                    return;
                m_FocusIndex = value;
                ClampPos(ref m_FocusIndex);
            }
        }

        protected void ClampPos(ref int pos)
        {
            if (pos < 0)
                pos = 0;
            else if (pos > text.Length)
                pos = text.Length;
        }

        // ---- content types ----

        // Per content type: whether it makes the field single-line, then the input type, the
        // keyboard type and the validation it sets (custom sets nothing).
        struct ContentSettings
        {
            public bool singleLine;
            public InputType input;
            public TouchScreenKeyboardType keyboard;
            public CharacterValidation validation;

            public ContentSettings(bool singleLine, InputType input, TouchScreenKeyboardType keyboard, CharacterValidation validation)
            {
                this.singleLine = singleLine;
                this.input = input;
                this.keyboard = keyboard;
                this.validation = validation;
            }
        }

        static readonly ContentSettings[] s_ContentSettings =
        {
            new ContentSettings(false, InputType.Standard, TouchScreenKeyboardType.Default, CharacterValidation.None),
            new ContentSettings(false, InputType.AutoCorrect, TouchScreenKeyboardType.Default, CharacterValidation.None),
            new ContentSettings(true, InputType.Standard, TouchScreenKeyboardType.NumberPad, CharacterValidation.Integer),
            new ContentSettings(true, InputType.Standard, TouchScreenKeyboardType.NumbersAndPunctuation, CharacterValidation.Decimal),
            new ContentSettings(true, InputType.Standard, TouchScreenKeyboardType.ASCIICapable, CharacterValidation.Alphanumeric),
            new ContentSettings(true, InputType.Standard, TouchScreenKeyboardType.Default, CharacterValidation.Name),
            new ContentSettings(true, InputType.Standard, TouchScreenKeyboardType.EmailAddress, CharacterValidation.EmailAddress),
            new ContentSettings(true, InputType.Password, TouchScreenKeyboardType.Default, CharacterValidation.None),
            new ContentSettings(true, InputType.Password, TouchScreenKeyboardType.NumberPad, CharacterValidation.Integer),
        };

        void EnforceContentType()
        {
            int type = (int)contentType;
            if (type < 0 || type >= s_ContentSettings.Length)
                return;
            ContentSettings settings = s_ContentSettings[type];
            if (settings.singleLine)
                m_LineType = LineType.SingleLine;
            m_InputType = settings.input;
            m_KeyboardType = settings.keyboard;
            m_CharacterValidation = settings.validation;
        }

        void SetToCustom()
        {
            if (contentType == ContentType.Custom)
                return;
            contentType = ContentType.Custom;
        }

        // ---- lifecycle ----

        protected override void OnEnable()
        {
            base.OnEnable();
            if (m_Text == null)
                m_Text = string.Empty;
            m_VisibleStart = 0;
            m_VisibleEnd = m_Text.Length;
            if (m_CaretRenderer != null)
                m_CaretRenderer.SetMaterial(Graphic.defaultGraphicMaterial, Texture2D.whiteTexture);
            if (m_TextComponent != null)
            {
                m_TextComponent.RegisterDirtyVerticesCallback(MarkGeometryAsDirty);
                m_TextComponent.RegisterDirtyVerticesCallback(UpdateLabel);
                UpdateLabel();
            }
        }

        protected override void OnDisable()
        {
            m_BlinkRoutine = null;
            DeactivateInputField();
            if (m_TextComponent != null)
            {
                m_TextComponent.UnregisterDirtyVerticesCallback(MarkGeometryAsDirty);
                m_TextComponent.UnregisterDirtyVerticesCallback(UpdateLabel);
            }
            CanvasUpdateRegistry.UnRegisterCanvasElementForRebuild(this);
            if (m_CaretRenderer != null)
                m_CaretRenderer.Clear();
            if (m_Mesh != null)
                Object.DestroyImmediate(m_Mesh);
            m_Mesh = null;
            base.OnDisable();
        }

        // ---- validation ----

        protected char Validate(string text, int pos, char ch)
        {
            if (characterValidation == CharacterValidation.None || !enabled)
                return ch;

            if (characterValidation == CharacterValidation.Integer || characterValidation == CharacterValidation.Decimal)
            {
                bool cursorBeforeDash = pos == 0 && text.Length > 0 && text[0] == '-';
                bool selectionAtStart = caretPositionInternal == 0 || caretSelectPositionInternal == 0;
                if (!cursorBeforeDash)
                {
                    if (ch >= '0' && ch <= '9')
                        return ch;
                    if (ch == '-' && (pos == 0 || selectionAtStart))
                        return ch;
                    if (ch == '.' && characterValidation == CharacterValidation.Decimal && text.IndexOf(kDecimalPoint) < 0)
                        return ch;
                }
                return (char)0;
            }

            if (characterValidation == CharacterValidation.Alphanumeric)
                return IsAsciiLetterOrDigit(ch) ? ch : (char)0;

            if (characterValidation == CharacterValidation.Name)
            {
                char lastChar, nextChar;
                Neighbours(text, pos, out lastChar, out nextChar);
                if (char.IsLetter(ch))
                {
                    if (char.IsLower(ch) && lastChar == ' ')
                        return char.ToUpper(ch);
                    if (char.IsUpper(ch) && lastChar != ' ' && lastChar != '\'')
                        return char.ToLower(ch);
                    return ch;
                }
                if (ch == '\'')
                {
                    if (lastChar != ' ' && lastChar != '\'' && nextChar != '\'' && text.IndexOf(kApostrophe) < 0)
                        return ch;
                    return (char)0;
                }
                if (ch == ' ')
                {
                    if (lastChar != ' ' && lastChar != '\'' && nextChar != ' ' && nextChar != '\'')
                        return ch;
                }
                return (char)0;
            }

            if (characterValidation == CharacterValidation.EmailAddress)
            {
                if (IsAsciiLetterOrDigit(ch))
                    return ch;
                if (ch == '@' && text.IndexOf('@') == -1)
                    return ch;
                if (kEmailSpecialCharacters.IndexOf(ch) != -1)
                    return ch;
                if (ch == '.')
                {
                    char lastChar, nextChar;
                    Neighbours(text, pos, out lastChar, out nextChar);
                    if (lastChar != '.' && nextChar != '.')
                        return ch;
                }
                return (char)0;
            }
            return (char)0;
        }

        // The characters at pos and pos + 1, each clamped into the text (a space and a line
        // break for an empty text).
        static void Neighbours(string text, int pos, out char at, out char after)
        {
            if (text.Length == 0)
            {
                at = ' ';
                after = '\n';
                return;
            }
            at = text[Mathf.Clamp(pos, 0, text.Length - 1)];
            after = text[Mathf.Clamp(pos + 1, 0, text.Length - 1)];
        }

        static bool IsAsciiLetterOrDigit(char ch)
        {
            return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        }

        // The custom validator when set, else the built-in validation; 0 rejects.
        char ValidateTyped(string current, int pos, char c)
        {
            if (onValidateInput != null)
                return onValidateInput(current, pos, c);
            if (characterValidation != CharacterValidation.None)
                return Validate(current, pos, c);
            return c;
        }

        // ---- appending ----

        protected virtual void Append(string input)
        {
            if (readOnly || input == null || editsThroughKeyboard)
                return;
            // Every character reaches the overridable Append(char), past the limit too: a
            // validator or an override sees the whole paste, and Insert alone applies the limit.
            for (int i = 0; i < input.Length; ++i)
            {
                char c = input[i];
                if (c >= ' ' || c == '\t' || c == '\r' || c == '\n')
                    Append(c);
            }
        }

        protected virtual void Append(char input)
        {
            if (readOnly || editsThroughKeyboard)
                return;
            if (onValidateInput != null || characterValidation != CharacterValidation.None)
                input = ValidateTyped(text, caretPositionInternal, input);
            if (input == 0)
                return;
            Insert(input);
        }

        void Insert(char c)
        {
            if (readOnly)
                return;
            string replaceString = c.ToString();
            Delete();
            if (characterLimit > 0 && text.Length >= characterLimit)
                return;
            m_Text = text.Insert(Math.Min(m_AnchorIndex, text.Length), replaceString);
            caretSelectPositionInternal = caretPositionInternal += replaceString.Length;
            SendOnValueChanged();
        }

        protected bool IsValidChar(char c)
        {
            if (c == 127)
                return false;
            if (c == '\t' || c == '\n')
                return true;
            return m_TextComponent != null && m_TextComponent.font != null && m_TextComponent.font.HasCharacter(c);
        }

        // ---- deleting ----

        void Delete()
        {
            if (readOnly)
                return;
            if (caretPositionInternal == caretSelectPositionInternal)
                return;
            int start, end;
            SelectionBounds(out start, out end);
            m_Text = text.Substring(0, start) + text.Substring(end, text.Length - end);
            caretPositionInternal = caretSelectPositionInternal = start;
        }

        void Backspace()
        {
            if (readOnly)
                return;
            if (hasSelection)
            {
                Delete();
            }
            else
            {
                if (caretPositionInternal <= 0 || caretPositionInternal > text.Length)
                    return;
                m_Text = text.Remove(caretPositionInternal - 1, 1);
                caretSelectPositionInternal = caretPositionInternal = caretPositionInternal - 1;
            }
            SendOnValueChanged();
            UpdateLabel();
        }

        void ForwardSpace()
        {
            if (readOnly)
                return;
            if (hasSelection)
            {
                Delete();
            }
            else
            {
                if (caretPositionInternal >= text.Length)
                    return;
                m_Text = text.Remove(caretPositionInternal, 1);
            }
            SendOnValueChanged();
            UpdateLabel();
        }

        protected string GetSelectedString()
        {
            if (!hasSelection)
                return "";
            int startPos, endPos;
            SelectionBounds(out startPos, out endPos);
            return text.Substring(startPos, endPos - startPos);
        }

        // The smaller and the larger index inside the text: the indices are clamped on every
        // assignment, but a pending composition adds its length to both.
        void SelectionBounds(out int start, out int end)
        {
            start = Math.Min(Math.Min(caretPositionInternal, caretSelectPositionInternal), text.Length);
            end = Math.Min(Math.Max(caretPositionInternal, caretSelectPositionInternal), text.Length);
        }

        void CopySelection()
        {
            clipboard = inputType != InputType.Password ? GetSelectedString() : "";
        }

        // ---- keys ----

        protected EditState KeyPressed(Event evt)
        {
            EventModifiers currentEventModifiers = evt.modifiers;
            int platform = (int)Application.platform;
            bool isMac = platform == 0 || platform == 1 || platform == 3;
            bool ctrl = isMac ? (currentEventModifiers & EventModifiers.Command) != 0 : (currentEventModifiers & EventModifiers.Control) != 0;
            bool shift = (currentEventModifiers & EventModifiers.Shift) != 0;
            bool alt = (currentEventModifiers & EventModifiers.Alt) != 0;
            bool ctrlOnly = ctrl && !alt && !shift;

            switch ((int)evt.keyCode)
            {
                case 8:
                    Backspace();
                    return EditState.Continue;
                case 127:
                    ForwardSpace();
                    return EditState.Continue;
                case 278:
                    MoveTextStart(shift);
                    return EditState.Continue;
                case 279:
                    MoveTextEnd(shift);
                    return EditState.Continue;
                case 97:
                    if (ctrlOnly)
                    {
                        SelectAll();
                        return EditState.Continue;
                    }
                    break;
                case 99:
                    if (ctrlOnly)
                    {
                        CopySelection();
                        return EditState.Continue;
                    }
                    break;
                case 118:
                    if (ctrlOnly)
                    {
                        Append(clipboard);
                        return EditState.Continue;
                    }
                    break;
                case 120:
                    if (ctrlOnly)
                    {
                        CopySelection();
                        Delete();
                        SendOnValueChanged();
                        UpdateLabel();
                        return EditState.Continue;
                    }
                    break;
                case 276:
                    MoveLeft(shift, ctrl);
                    return EditState.Continue;
                case 275:
                    MoveRight(shift, ctrl);
                    return EditState.Continue;
                case 273:
                    MoveUp(shift);
                    return EditState.Continue;
                case 274:
                    MoveDown(shift);
                    return EditState.Continue;
                case 13:
                case 271:
                    if (lineType != LineType.MultiLineNewline)
                        return EditState.Finish;
                    break;
                case 27:
                    m_WasCanceled = true;
                    return EditState.Finish;
            }

            char c = evt.character;
            if (!multiLine && (c == '\t' || c == '\r' || c == 10))
                return EditState.Continue;
            if (c == '\r' || (int)c == 3)
                c = '\n';
            if (IsValidChar(c))
                Append(c);
            if (c == 0 && compositionLength > 0)
                UpdateLabel();
            return EditState.Continue;
        }

        public void ProcessEvent(Event e)
        {
            KeyPressed(e);
        }

        public virtual void OnUpdateSelected(BaseEventData eventData)
        {
            if (!isFocused)
                return;
            bool consumedEvent = false;
            while (Event.PopEvent(m_EventBuffer))
            {
                if ((int)m_EventBuffer.rawType == 4)
                {
                    consumedEvent = true;
                    if (KeyPressed(m_EventBuffer) == EditState.Finish)
                    {
                        DeactivateInputField();
                        break;
                    }
                }
                int type = (int)m_EventBuffer.type;
                if ((type == 13 || type == 14) && m_EventBuffer.commandName == kSelectAllCommand)
                {
                    SelectAll();
                    consumedEvent = true;
                }
            }
            if (consumedEvent)
                UpdateLabel();
            eventData.Use();
        }

        // ---- caret movement ----

        // A pending composition puts the caret past the end of the stored text: the search then
        // starts at the text's last character.
        int FindPreviousWordStart()
        {
            int start = Math.Min(caretSelectPositionInternal - 2, text.Length - 1);
            if (start < 0)
                return 0;
            int spaceLoc = text.LastIndexOfAny(s_WordSeparators, start);
            return spaceLoc == -1 ? 0 : spaceLoc + 1;
        }

        int FindNextWordStart()
        {
            if (caretSelectPositionInternal + 1 >= text.Length)
                return text.Length;
            int spaceLoc = text.IndexOfAny(s_WordSeparators, caretSelectPositionInternal + 1);
            return spaceLoc == -1 ? text.Length : spaceLoc + 1;
        }

        // Shift moves only the focus; otherwise the anchor follows.
        void MoveFocusTo(int position, bool shift)
        {
            caretSelectPositionInternal = position;
            if (!shift)
                caretPositionInternal = caretSelectPositionInternal;
        }

        // Without shift a selection first collapses to its smaller or larger end.
        bool CollapseSelection(bool shift, bool toLarger)
        {
            if (!hasSelection || shift)
                return false;
            int a = caretPositionInternal, b = caretSelectPositionInternal;
            caretPositionInternal = caretSelectPositionInternal = toLarger ? Math.Max(a, b) : Math.Min(a, b);
            return true;
        }

        void MoveRight(bool shift, bool ctrl)
        {
            if (CollapseSelection(shift, true))
                return;
            MoveFocusTo(ctrl ? FindNextWordStart() : caretSelectPositionInternal + 1, shift);
        }

        void MoveLeft(bool shift, bool ctrl)
        {
            if (CollapseSelection(shift, false))
                return;
            MoveFocusTo(ctrl ? FindPreviousWordStart() : caretSelectPositionInternal - 1, shift);
        }

        void MoveUp(bool shift)
        {
            MoveUp(shift, true);
        }

        void MoveUp(bool shift, bool goToFirstChar)
        {
            CollapseSelection(shift, false);
            MoveFocusTo(multiLine ? LineUpCharacterPosition(caretSelectPositionInternal, goToFirstChar) : 0, shift);
        }

        void MoveDown(bool shift)
        {
            MoveDown(shift, true);
        }

        void MoveDown(bool shift, bool goToLastChar)
        {
            CollapseSelection(shift, true);
            MoveFocusTo(multiLine ? LineDownCharacterPosition(caretSelectPositionInternal, goToLastChar) : text.Length, shift);
        }

        int LineUpCharacterPosition(int originalPos, bool goToFirstChar)
        {
            TextGenerator generator = cachedInputTextGenerator;
            if (originalPos > generator.characterCountVisible)
                return 0;
            // A text whose first line did not fit the rect was laid out with no character records:
            // the caret has no line to leave, so it stays at the start.
            if (originalPos >= generator.characterCount)
                return 0;
            UICharInfo originChar = generator.characters[originalPos];
            int originLine = DetermineCharacterLine(originalPos, generator);
            if (originLine <= 0)
                return goToFirstChar ? 0 : originalPos;
            int endCharIdx = generator.lines[originLine].startCharIdx - 1;
            for (int i = generator.lines[originLine - 1].startCharIdx; i < endCharIdx; ++i)
            {
                if (generator.characters[i].cursorPos.x >= originChar.cursorPos.x)
                    return i;
            }
            return endCharIdx;
        }

        int LineDownCharacterPosition(int originalPos, bool goToLastChar)
        {
            TextGenerator generator = cachedInputTextGenerator;
            if (originalPos >= generator.characterCountVisible)
                return text.Length;
            UICharInfo originChar = generator.characters[originalPos];
            int originLine = DetermineCharacterLine(originalPos, generator);
            if (originLine + 1 >= generator.lineCount)
                return goToLastChar ? text.Length : originalPos;
            int endCharIdx = GetLineEndPosition(generator, originLine + 1);
            for (int i = generator.lines[originLine + 1].startCharIdx; i < endCharIdx; ++i)
            {
                if (generator.characters[i].cursorPos.x >= originChar.cursorPos.x)
                    return i;
            }
            return endCharIdx;
        }

        static int DetermineCharacterLine(int charPos, TextGenerator generator)
        {
            for (int i = 0; i < generator.lineCount - 1; ++i)
            {
                if (generator.lines[i + 1].startCharIdx > charPos)
                    return i;
            }
            return generator.lineCount - 1;
        }

        static int GetLineStartPosition(TextGenerator gen, int line)
        {
            line = Mathf.Clamp(line, 0, gen.lines.Count - 1);
            return gen.lines[line].startCharIdx;
        }

        static int GetLineEndPosition(TextGenerator gen, int line)
        {
            line = Mathf.Max(line, 0);
            if (line + 1 < gen.lines.Count)
                return gen.lines[line + 1].startCharIdx - 1;
            return gen.characterCountVisible;
        }

        public void MoveTextEnd(bool shift)
        {
            MoveFocusTo(text.Length, shift);
            UpdateLabel();
        }

        public void MoveTextStart(bool shift)
        {
            MoveFocusTo(0, shift);
            UpdateLabel();
        }

        protected void SelectAll()
        {
            caretPositionInternal = text.Length;
            caretSelectPositionInternal = 0;
        }

        protected void OnFocus()
        {
            SelectAll();
        }

        // ---- events ----

        void SendOnValueChanged()
        {
            if (onValueChanged != null)
                onValueChanged.Invoke(text);
        }

        protected void SendOnSubmit()
        {
            if (onEndEdit != null)
                onEndEdit.Invoke(m_Text);
        }

        // ---- activation ----

        public void ActivateInputField()
        {
            if (m_TextComponent == null || m_TextComponent.font == null || !IsActive() || !IsInteractable())
                return;
            if (isFocused)
            {
                if (m_TouchKeyboard != null && !m_TouchKeyboard.active)
                {
                    m_TouchKeyboard.active = true;
                    m_TouchKeyboard.text = m_Text;
                }
            }
            m_ActivatePending = true;
        }

        void ActivateInputFieldInternal()
        {
            if (EventSystem.current == null)
                return;
            if (EventSystem.current.currentSelectedGameObject != gameObject)
                EventSystem.current.SetSelectedGameObject(gameObject);

            m_NoOnScreenKeyboard = false;
            if (TouchScreenKeyboard.isSupported)
            {
                if (Input.touchSupported)
                    TouchScreenKeyboard.hideInput = shouldHideMobileInput;
                m_TouchKeyboard = inputType == InputType.Password
                    ? TouchScreenKeyboard.Open(m_Text, keyboardType, false, multiLine, true)
                    : TouchScreenKeyboard.Open(m_Text, keyboardType, inputType == InputType.AutoCorrect, multiLine);
                // A platform keyboard is shown as soon as it opens; one that is not has no
                // keyboard behind it, and the field takes keys instead.
                if (!m_TouchKeyboard.active)
                {
                    m_TouchKeyboard = null;
                    m_NoOnScreenKeyboard = true;
                }
            }
            if (m_TouchKeyboard != null)
            {
                MoveTextEnd(false);
            }
            else
            {
                Input.imeCompositionMode = IMECompositionMode.On;
                OnFocus();
            }
            m_EditingActive = true;
            m_TextBeforeEdit = text;
            m_WasCanceled = false;
            SetCaretVisible();
            UpdateLabel();
        }

        public override void OnSelect(BaseEventData eventData)
        {
            base.OnSelect(eventData);
            if (shouldActivateOnSelect)
                ActivateInputField();
        }

        public virtual void OnPointerClick(PointerEventData eventData)
        {
            if (eventData.button != PointerEventData.InputButton.Left)
                return;
            ActivateInputField();
        }

        public virtual void OnSubmit(BaseEventData eventData)
        {
            if (!IsActive() || !IsInteractable())
                return;
            if (!isFocused)
                m_ActivatePending = true;
        }

        public void DeactivateInputField()
        {
            if (!m_EditingActive)
                return;
            m_FocusTransitionDone = false;
            m_EditingActive = false;
            if (m_Placeholder != null)
                m_Placeholder.enabled = string.IsNullOrEmpty(m_Text);
            if (m_TextComponent != null && IsInteractable())
            {
                if (m_WasCanceled)
                    text = m_TextBeforeEdit;
                if (m_TouchKeyboard != null)
                {
                    m_TouchKeyboard.active = false;
                    m_TouchKeyboard = null;
                }
                m_AnchorIndex = m_FocusIndex = 0;
                SendOnSubmit();
                Input.imeCompositionMode = IMECompositionMode.Auto;
            }
            MarkGeometryAsDirty();
        }

        public override void OnDeselect(BaseEventData eventData)
        {
            DeactivateInputField();
            base.OnDeselect(eventData);
        }

        protected override void DoStateTransition(SelectionState state, bool instant)
        {
            if (m_FocusTransitionDone)
                state = SelectionState.Highlighted;
            else if (state == SelectionState.Pressed)
                m_FocusTransitionDone = true;
            base.DoStateTransition(state, instant);
        }

        // ---- the frame ----

        protected virtual void LateUpdate()
        {
            if (m_ActivatePending)
            {
                if (!isFocused)
                {
                    ActivateInputFieldInternal();
                    m_ActivatePending = false;
                    return;
                }
                m_ActivatePending = false;
            }

            if (!editsThroughKeyboard || !isFocused)
                return;

            AssignPositioningIfNeeded();

            if (m_TouchKeyboard == null || !m_TouchKeyboard.active)
            {
                if (m_TouchKeyboard != null)
                {
                    // Text typed in the frame the keyboard closed is validated and cut as well.
                    if (!m_ReadOnly)
                    {
                        bool submitted;
                        text = TakeKeyboardText(m_TouchKeyboard.text, out submitted);
                    }
                    if (m_TouchKeyboard.wasCanceled)
                        m_WasCanceled = true;
                }
                OnDeselect(null);
                return;
            }

            string val = m_TouchKeyboard.text;
            if (m_Text != val)
            {
                if (m_ReadOnly)
                {
                    m_TouchKeyboard.text = m_Text;
                }
                else
                {
                    bool submitted;
                    m_Text = TakeKeyboardText(val, out submitted);
                    m_AnchorIndex = m_FocusIndex = m_Text.Length;
                    if (m_Text != val)
                        m_TouchKeyboard.text = m_Text;
                    SendOnValueChanged();
                    if (submitted)
                    {
                        // What came before the line break is kept, also when it arrived in the
                        // same frame as the break.
                        UpdateLabel();
                        OnDeselect(null);
                        return;
                    }
                }
                UpdateLabel();
            }

            if (m_TouchKeyboard.done)
            {
                if (m_TouchKeyboard.wasCanceled)
                    m_WasCanceled = true;
                OnDeselect(null);
            }
        }

        // The keyboard's text, each character validated against the text built so far and cut
        // to the limit. `submitted`: a line break on a field where return submits ended it.
        // Every character is walked, past the limit too: a full field is still submitted by the
        // return typed after it. What lies past the limit is cut anyway, so the text built so far
        // stops growing there and the walk stays linear however long the keyboard's text is.
        string TakeKeyboardText(string val, out bool submitted)
        {
            submitted = false;
            int limit = m_CharacterLimit > 0 ? m_CharacterLimit : int.MaxValue;
            StringBuilder result = new StringBuilder(Math.Min(val.Length, limit));
            bool validates = onValidateInput != null || characterValidation != CharacterValidation.None;
            string current = string.Empty;
            bool currentIsStale = false;
            for (int i = 0; i < val.Length; ++i)
            {
                char c = val[i];
                if (c == '\r' || (int)c == 3)
                    c = '\n';
                if (validates)
                {
                    if (currentIsStale)
                    {
                        current = result.ToString();
                        currentIsStale = false;
                    }
                    c = ValidateTyped(current, current.Length, c);
                }
                if (lineType == LineType.MultiLineSubmit && c == '\n')
                {
                    submitted = true;
                    break;
                }
                if (c != 0 && result.Length < limit)
                {
                    result.Append(c);
                    currentIsStale = true;
                }
            }
            return result.ToString();
        }

        // ---- canvas element ----

        public virtual void Rebuild(CanvasUpdate update)
        {
            if (update == CanvasUpdate.GraphicLate)
                UpdateGeometry();
        }

        public virtual void LayoutComplete()
        {
        }

        public virtual void GraphicUpdateComplete()
        {
        }

        Transform ICanvasElement.transform
        {
            get { return transform; }
        }

        bool ICanvasElement.IsDestroyed()
        {
            return IsDestroyed();
        }
    }
}
