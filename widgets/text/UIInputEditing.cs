using System.Text;
using VuzerAroved;
using Texts = WidgetLocalizationTexts;

// Filtering, inserting and deleting text, and the reports of change and submission.
public partial class UIInput
{
    const char Backspace = '\b';

    // The text filtered character by character (by the callback when one is set, else by the
    // rule) and cut to the character limit.
    public string Validate(string val)
    {
        if (string.IsNullOrEmpty(val))
            return "";
        StringBuilder sb = new StringBuilder(val.Length);
        for (int i = 0; i < val.Length; ++i)
        {
            char c = Accept(sb, val[i]);
            if (c != 0)
                sb.Append(c);
        }
        if (characterLimit > 0 && sb.Length > characterLimit)
            return sb.ToString(0, characterLimit);
        return sb.ToString();
    }

    // The character as the callback or the rule takes it after the text built so far; 0 rejects.
    char Accept(StringBuilder built, char c)
    {
        if (validator != null)
            return validator(built.ToString(), built.Length, c);
        if (validation != Validation.None)
            return Validate(built.ToString(), built.Length, c);
        return c;
    }

    // Letters are the ASCII letters only.
    protected virtual char Validate(string text, int pos, char ch)
    {
        if (validation == Validation.None || !enabled)
            return ch;
        switch (validation)
        {
            case Validation.Integer:
                if (IsDigit(ch) || (ch == '-' && pos == 0 && !text.Contains("-")))
                    return ch;
                return (char)0;
            case Validation.Decimal:
                if (IsDigit(ch) || (ch == '-' && pos == 0 && !text.Contains("-")) || (ch == '.' && !text.Contains(".")))
                    return ch;
                return (char)0;
            case Validation.Alphanumeric:
                return IsDigit(ch) || IsLower(ch) || IsUpper(ch) ? ch : (char)0;
            case Validation.Lowercase:
                if (IsUpper(ch))
                    return (char)(ch - 'A' + 'a');
                return IsDigit(ch) || IsLower(ch) ? ch : (char)0;
            case Validation.PersonName:
                return PersonNameCharacter(text, pos, ch);
            default:
                return (char)0;
        }
    }

    static bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
    static bool IsLower(char ch) { return ch >= 'a' && ch <= 'z'; }
    static bool IsUpper(char ch) { return ch >= 'A' && ch <= 'Z'; }

    // Capitals after a space, no doubled spaces or apostrophes, one apostrophe at most.
    static char PersonNameCharacter(string text, int pos, char ch)
    {
        char prev = text.Length > 0 ? text[Mathf.Clamp(pos, 0, text.Length - 1)] : ' ';
        char next = text.Length > 0 ? text[Mathf.Clamp(pos + 1, 0, text.Length - 1)] : '\n';
        if (IsLower(ch))
            return prev == ' ' ? (char)(ch - 'a' + 'A') : ch;
        if (IsUpper(ch))
            return prev != ' ' && prev != '\'' ? (char)(ch - 'A' + 'a') : ch;
        if (ch == ' ')
            return prev != ' ' && prev != '\'' && next != ' ' && next != '\'' ? ch : (char)0;
        if (ch == '\'')
            return prev != ' ' && prev != '\'' && next != '\'' && !text.Contains("'") ? ch : (char)0;
        return (char)0;
    }

    public string GetLeftText()
    {
        int min = Mathf.Min(mSelectionStart, mSelectionEnd);
        return string.IsNullOrEmpty(mValue) || min < 0 ? "" : mValue.Substring(0, Mathf.Min(min, mValue.Length));
    }

    public string GetRightText()
    {
        int max = Mathf.Max(mSelectionStart, mSelectionEnd);
        return string.IsNullOrEmpty(mValue) || max >= mValue.Length ? "" : mValue.Substring(max);
    }

    public string GetSelection()
    {
        if (string.IsNullOrEmpty(mValue) || mSelectionStart == mSelectionEnd)
            return "";
        int min = Mathf.Clamp(Mathf.Min(mSelectionStart, mSelectionEnd), 0, mValue.Length);
        int max = Mathf.Clamp(Mathf.Max(mSelectionStart, mSelectionEnd), 0, mValue.Length);
        return mValue.Substring(min, max - min);
    }

    // Replaces the selection by the text, within the character limit, each character filtered.
    // A backspace character inside the text removes the last character built so far: a
    // deletion run against the stored value would be overwritten by this very insertion.
    protected virtual void Insert(string text)
    {
        string left = GetLeftText();
        string right = GetRightText();
        StringBuilder sb = new StringBuilder(left);
        for (int i = 0; i < text.Length; ++i)
        {
            char c = text[i];
            if (c == Backspace)
            {
                if (sb.Length > 0)
                    sb.Length -= 1;
                continue;
            }
            if (characterLimit > 0 && sb.Length + right.Length >= characterLimit)
                break;
            c = Accept(sb, c);
            if (c != 0)
                sb.Append(c);
        }
        mSelectionStart = sb.Length;
        mSelectionEnd = sb.Length;
        for (int i = 0; i < right.Length; ++i)
        {
            char c = Accept(sb, right[i]);
            if (c != 0)
                sb.Append(c);
        }
        mValue = sb.ToString();
        UpdateLabel();
        ExecuteOnChange();
    }

    protected void DoBackspace()
    {
        if (string.IsNullOrEmpty(mValue))
            return;
        if (mSelectionStart == mSelectionEnd)
        {
            if (mSelectionStart < 1)
                return;
            --mSelectionEnd;
        }
        Insert("");
    }

    // Only while enabled and active. `current` is cleared even when a callback throws (the
    // engine logs it and goes on), or every later submit and change would be skipped.
    public void Submit()
    {
        if (!WidgetTools.GetActive(this))
            return;
        if (needsInit)
            Init();
        if (current == null)
            RunCallbacks(submitCallbacks);
        SaveValue();
    }

    protected void ExecuteOnChange()
    {
        if (current == null && EventDelegate.IsValid(changeCallbacks))
            RunCallbacks(changeCallbacks);
    }

    void RunCallbacks(System.Collections.Generic.List<EventDelegate> callbacks)
    {
        current = this;
        try
        {
            EventDelegate.Execute(callbacks);
        }
        finally
        {
            current = null;
        }
    }

    public void RemoveFocus()
    {
        isSelected = false;
    }

    public void SaveValue()
    {
        SaveToPlayerPrefs(mValue);
    }

    // Nothing without a key; an empty text deletes it.
    protected void SaveToPlayerPrefs(string val)
    {
        if (string.IsNullOrEmpty(prefsKey))
            return;
        if (string.IsNullOrEmpty(val))
            PlayerPrefs.DeleteKey(prefsKey);
        else
            PlayerPrefs.SetString(prefsKey, val);
    }

    // The saved text when the key exists, else the serialized value; both pass the filter, so
    // saved text over the limit or failing the rule is cut on load.
    public void LoadValue()
    {
        if (string.IsNullOrEmpty(prefsKey))
            return;
        string fallback = Unescaped(mValue);
        mValue = "";
        value = PlayerPrefs.HasKey(prefsKey) ? PlayerPrefs.GetString(prefsKey) : fallback;
    }

    static string Unescaped(string val)
    {
        return string.IsNullOrEmpty(val) ? val : val.Replace(Texts.LineBreakEscape, Texts.LineBreak);
    }

    protected void Start()
    {
        if (loadSaved && !string.IsNullOrEmpty(prefsKey))
            LoadValue();
        else
            value = Unescaped(mValue);
    }
}
