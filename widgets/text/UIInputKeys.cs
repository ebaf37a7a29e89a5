using VuzerAroved;

// The desktop keys: raw key-down events of the immediate-mode GUI while the field is selected.
public partial class UIInput
{
    void OnGUI()
    {
        if (isSelected && Event.current.rawType == EventType.KeyDown)
            ProcessEvent(Event.current);
    }

    // Command counts as control on the desktop platforms of codes 0, 1 and 3.
    static bool ControlHeld(Event ev)
    {
        int platform = (int)Application.platform;
        bool useCommand = platform == 0 || platform == 1 || platform == 3;
        return useCommand ? ev.command : ev.control;
    }

    // True for every key of the table (the four letters without control included); a handled
    // key marks the event used.
    protected virtual bool ProcessEvent(Event ev)
    {
        if (label == null)
            return false;
        bool ctrl = ControlHeld(ev);
        switch (ev.keyCode)
        {
            case KeyCode.Backspace:
                ev.Use();
                DoBackspace();
                return true;
            case KeyCode.Delete:
                ev.Use();
                DeleteForward();
                return true;
            case KeyCode.Return:
            case KeyCode.KeypadEnter:
                ev.Use();
                ReturnKey(ev, ctrl);
                return true;
            case KeyCode.A:
            case KeyCode.C:
            case KeyCode.V:
            case KeyCode.X:
                if (ctrl)
                {
                    ev.Use();
                    ClipboardKey(ev.keyCode);
                }
                return true;
            case KeyCode.LeftArrow:
            case KeyCode.RightArrow:
            case KeyCode.UpArrow:
            case KeyCode.DownArrow:
            case KeyCode.Home:
            case KeyCode.End:
            case KeyCode.PageUp:
            case KeyCode.PageDown:
                ev.Use();
                MoveCaret(ev.keyCode, ev.shift);
                return true;
        }
        return false;
    }

    void DeleteForward()
    {
        if (string.IsNullOrEmpty(mValue))
            return;
        if (mSelectionStart == mSelectionEnd)
        {
            if (mSelectionStart >= mValue.Length)
                return;
            ++mSelectionEnd;
        }
        Insert("");
    }

    // A line feed where the field takes several lines; a submission otherwise.
    void ReturnKey(Event ev, bool ctrl)
    {
        bool newLine = returnKeyAction == OnReturnKey.NewLine ||
                       (returnKeyAction == OnReturnKey.Default && !ctrl && label.maxLineCount != 1 &&
                        label.overflowMethod != UILabel.Overflow.Clamp && validation == Validation.None);
        if (newLine)
        {
            Insert("\n");
            return;
        }
        UICamera.currentScheme = UICamera.ControlScheme.Controller;
        UICamera.currentKey = ev.keyCode;
        Submit();
        UICamera.currentKey = KeyCode.None;
    }

    void ClipboardKey(KeyCode key)
    {
        switch (key)
        {
            case KeyCode.A:
                mSelectionStart = 0;
                mSelectionEnd = value.Length;
                UpdateLabel();
                break;
            case KeyCode.C:
                WidgetTools.clipboard = GetSelection();
                break;
            case KeyCode.V:
                Insert(WidgetTools.clipboard);
                break;
            case KeyCode.X:
                WidgetTools.clipboard = GetSelection();
                Insert("");
                break;
        }
    }

    // Nothing on an empty value; the selection start follows the caret unless Shift is held.
    void MoveCaret(KeyCode key, bool extend)
    {
        if (string.IsNullOrEmpty(mValue))
            return;
        mSelectionEnd = CaretTarget(key);
        if (!extend)
            mSelectionStart = mSelectionEnd;
        UpdateLabel();
    }

    int CaretTarget(KeyCode key)
    {
        bool singleLine = label.maxLineCount == 1;
        switch (key)
        {
            case KeyCode.LeftArrow:
                return Mathf.Max(mSelectionEnd - 1, 0);
            case KeyCode.RightArrow:
                return Mathf.Min(mSelectionEnd + 1, mValue.Length);
            case KeyCode.UpArrow:
            {
                int index = label.GetCharacterIndex(mSelectionEnd, KeyCode.UpArrow);
                return index != 0 ? index + drawStart : 0;
            }
            case KeyCode.DownArrow:
            {
                int index = label.GetCharacterIndex(mSelectionEnd, KeyCode.DownArrow);
                return index == label.processedText.Length ? mValue.Length : index + drawStart;
            }
            case KeyCode.Home:
                return singleLine ? 0 : label.GetCharacterIndex(mSelectionEnd, KeyCode.Home);
            case KeyCode.End:
                return singleLine ? mValue.Length : label.GetCharacterIndex(mSelectionEnd, KeyCode.End);
            case KeyCode.PageUp:
                return 0;
            default:
                return mValue.Length;
        }
    }
}
