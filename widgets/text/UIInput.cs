using System.Collections.Generic;
using VuzerAroved;
using Debug = TolvarEngine.Debug;
using Texts = WidgetLocalizationTexts;

// The editable text field beside a label: it owns the value, the caret and the selection, takes
// keys from made or real GUI key events on desktop platforms and from the touch-screen keyboard
// on phones, filters every character through a rule or a callback, limits the length, masks
// passwords, scrolls a single-line label to keep the caret in view and reports changes and
// submission. Only one field is selected at a time, so the keyboard, the composition string and
// the scroll position are class-wide. Main thread only.
public partial class UIInput : RezuZarozuzer
{
    public enum InputType
    {
        Plain = 0,
        AutoCorrect = 1,
        Password = 2,
    }

    public enum OnReturnKey
    {
        Default = 0,
        Submit = 1,
        NewLine = 2,
    }

    public enum Validation
    {
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        Lowercase = 4,
        PersonName = 5,
    }

    // The character to insert, or 0 to reject it; a callback that is set replaces the rule.
    public delegate char OnValidate(string text, int charIndex, char addedChar);

    // The input whose callbacks are running; null otherwise.
    public static UIInput current;
    // The selected input, if any.
    public static UIInput selection;

    public UILabel label;
    public InputType inputType = InputType.Plain;
    public OnReturnKey returnKeyAction = OnReturnKey.Default;
    public TouchScreenKeyboardType keyboardType = TouchScreenKeyboardType.Default;
    public bool hideKeyboardInput = false;
    public Validation validation = Validation.None;
    public int characterLimit = 0;
    public string prefsKey;
    public GameObject nextOnTab;
    public Color editingTextColor = Color.white;
    public Color caretColor = new Color(1f, 1f, 1f, 0.8f);
    public Color selectionColor = new Color(1f, 223f / 255f, 141f / 255f, 0.5f);
    public List<EventDelegate> submitCallbacks = new List<EventDelegate>();
    public List<EventDelegate> changeCallbacks = new List<EventDelegate>();
    public OnValidate validator;

    [SerializeField] protected string mValue;

    [System.NonSerialized] protected string emptyText = "";
    [System.NonSerialized] protected Color emptyColor = Color.white;
    [System.NonSerialized] protected bool needsInit = true;
    [System.NonSerialized] protected UIWidget.Pivot labelPivot = UIWidget.Pivot.Left;
    [System.NonSerialized] protected bool loadSaved = true;
    [System.NonSerialized] protected int mSelectionStart = 0;
    [System.NonSerialized] protected int mSelectionEnd = 0;
    [System.NonSerialized] protected UITexture selectionHighlight;
    [System.NonSerialized] protected UITexture caretTexture;
    [System.NonSerialized] protected Texture2D whiteTexture;
    [System.NonSerialized] protected float nextBlinkTime = 0f;
    [System.NonSerialized] protected float lastAlpha = 0f;
    [System.NonSerialized] protected string lastKeyboardText = "";
    [System.NonSerialized] protected int selectFrame = -1;

    // The first shown character of the selected single-line field.
    protected static int drawStart = 0;
    protected static string lastComposition = "";
    protected static TouchScreenKeyboard keyboard;
    // A keyboard was just opened and is not active yet.
    static bool waitForKeyboard = false;

    public string defaultText
    {
        get { return emptyText; }
        set
        {
            if (needsInit)
                Init();
            emptyText = value;
            UpdateLabel();
        }
    }

    public bool inputShouldBeHidden
    {
        get { return hideKeyboardInput && label != null && label.maxLineCount == 1 && inputType != InputType.Password; }
    }

    public string text
    {
        get { return value; }
        set { this.value = value; }
    }

    public string value
    {
        get
        {
            if (needsInit)
                Init();
            // A field made in code holds no value until it starts: it reads as empty.
            return mValue ?? "";
        }
        set { SetValue(value); }
    }

    public bool selected
    {
        get { return isSelected; }
        set { isSelected = value; }
    }

    public bool isSelected
    {
        get { return selection == this; }
        set
        {
            if (!value)
            {
                if (isSelected)
                    UICamera.selectedObject = null;
            }
            else
            {
                UICamera.selectedObject = gameObject;
            }
        }
    }

    bool keyboardLineShown { get { return keyboard != null && !inputShouldBeHidden; } }

    // The caret stands at the selection's end.
    public int cursorPosition
    {
        get { return selectionEnd; }
        set { selectionEnd = value; }
    }

    public int selectionStart
    {
        get
        {
            if (keyboardLineShown)
                return 0;
            return isSelected ? mSelectionStart : value.Length;
        }
        set { MoveSelectionBound(ref mSelectionStart, value); }
    }

    public int selectionEnd
    {
        get
        {
            if (keyboardLineShown)
                return value.Length;
            return isSelected ? mSelectionEnd : value.Length;
        }
        set { MoveSelectionBound(ref mSelectionEnd, value); }
    }

    // Only a selected field shows its own selection: the keyboard's line keeps its own.
    void MoveSelectionBound(ref int bound, int position)
    {
        if (isSelected && !keyboardLineShown)
        {
            bound = position;
            UpdateLabel();
        }
    }

    public UITexture caret { get { return caretTexture; } }

    // Runs once, when a label exists; every public entry calls it first.
    protected void Init()
    {
        if (!needsInit || label == null)
            return;
        needsInit = false;
        emptyText = label.text;
        emptyColor = label.color;
        label.supportEncoding = false;
        if (label.alignment == WidgetText.Alignment.Justified)
        {
            label.alignment = WidgetText.Alignment.Left;
            label.ProcessAndRequest();
            Debug.LogWarning(string.Format(Texts.JustifiedLabelWarning, WidgetTools.GetHierarchy(gameObject)), this);
        }
        labelPivot = label.pivot;
        UpdateLabel();
    }

    void SetValue(string value)
    {
        if (needsInit)
            Init();
        drawStart = 0;
        if (value != null && Application.platform == (RuntimePlatform)Texts.BackspaceEscapePlatform)
            value = value.Replace(Texts.BackspaceEscape, "\b");
        value = Validate(value);
        if (isSelected && keyboard != null && lastKeyboardText != value)
        {
            keyboard.text = value;
            lastKeyboardText = value;
        }
        if (mValue == value)
            return;
        mValue = value;
        loadSaved = false;
        if (isSelected)
        {
            if (string.IsNullOrEmpty(value))
            {
                mSelectionStart = 0;
                mSelectionEnd = 0;
            }
            else
            {
                mSelectionStart = value.Length;
                mSelectionEnd = mSelectionStart;
            }
        }
        else
        {
            SaveToPlayerPrefs(value);
        }
        UpdateLabel();
        ExecuteOnChange();
    }
}
