using VuzerAroved;
using Texts = WidgetLocalizationTexts;

// Focus from the event camera, the per-frame work of the selected field (the touch keyboard or
// the typed string and composition) and pointer selection.
public partial class UIInput
{
    // Phones and tablets open the touch keyboard; 8 is the one this system runs under.
    static bool IsTouchPlatform()
    {
        int platform = (int)Application.platform;
        return platform == 8 || platform == 11 || (platform >= 18 && platform <= 22);
    }

    // Arrow keys of some desktop systems arrive in the typed string as these private codes.
    const char FirstFunctionKey = '\uF700';
    const char LastArrowKey = '\uF703';
    const float BlinkSeconds = 0.5f;

    protected virtual void OnSelect(bool isSelected)
    {
        if (isSelected)
            OnSelectEvent();
        else
            OnDeselectEvent();
    }

    protected void OnSelectEvent()
    {
        selection = this;
        if (needsInit)
            Init();
        if (label != null && WidgetTools.GetActive(this))
            selectFrame = Time.frameCount;
    }

    protected void OnDeselectEvent()
    {
        if (needsInit)
            Init();
        if (label != null && WidgetTools.GetActive(this))
        {
            CloseKeyboard();
            if (string.IsNullOrEmpty(mValue))
            {
                label.text = emptyText;
                label.color = emptyColor;
            }
            else
            {
                label.text = mValue;
            }
            Input.imeCompositionMode = IMECompositionMode.Auto;
            RestoreLabelPivot();
        }
        selection = null;
        UpdateLabel();
    }

    void CloseKeyboard()
    {
        if (keyboard == null)
            return;
        waitForKeyboard = false;
        keyboard.active = false;
        keyboard = null;
    }

    protected virtual void Update()
    {
        if (!isSelected)
            return;
        if (needsInit)
            Init();
        if (waitForKeyboard)
        {
            if (keyboard != null && !keyboard.active)
                return;
            waitForKeyboard = false;
        }
        if (selectFrame != -1 && selectFrame != Time.frameCount)
        {
            StartSelection();
            return;
        }
        if (keyboard != null)
            ReadKeyboard();
        else if (!ReadTypedText())
            return;
        Blink();
        // Without a label there is nothing to show the text in; typing still edits the value.
        if (label != null && label.finalAlpha != lastAlpha)
            UpdateLabel();
    }

    // The first frame after the selection: select everything and open the keyboard or the
    // input method.
    void StartSelection()
    {
        selectFrame = -1;
        mSelectionStart = 0;
        mSelectionEnd = string.IsNullOrEmpty(mValue) ? 0 : mValue.Length;
        drawStart = 0;
        label.color = editingTextColor;
        if (IsTouchPlatform())
            OpenKeyboard();
        else
            PlaceComposition();
        UpdateLabel();
    }

    void OpenKeyboard()
    {
        string val;
        TouchScreenKeyboard.hideInput = inputShouldBeHidden;
        if (inputShouldBeHidden)
        {
            val = Texts.HiddenKeyboardPlaceholder;
        }
        else
        {
            val = mValue;
            mSelectionStart = mSelectionEnd;
        }
        waitForKeyboard = true;
        if (inputType == InputType.Password)
            keyboard = TouchScreenKeyboard.Open(val, TouchScreenKeyboardType.Default, false, false, true);
        else
            keyboard = TouchScreenKeyboard.Open(val, keyboardType, inputType == InputType.AutoCorrect && !inputShouldBeHidden,
                                                label.maxLineCount != 1 && !hideKeyboardInput, false, false, emptyText);
    }

    // The composition cursor at the label's bottom-left corner, y from the top of the screen.
    void PlaceComposition()
    {
        Input.imeCompositionMode = IMECompositionMode.On;
        Vector3 pos = label.worldCorners[0];
        if (UICamera.current != null && UICamera.current.cachedCamera != null)
            pos = UICamera.current.cachedCamera.WorldToScreenPoint(pos);
        pos.y = Screen.height - pos.y;
        Input.compositionCursorPos = pos;
    }

    void ReadKeyboard()
    {
        string text = keyboard.text;
        if (inputShouldBeHidden)
        {
            if (text != Texts.HiddenKeyboardPlaceholder)
            {
                if (string.IsNullOrEmpty(text))
                    DoBackspace();
                else
                    Insert(text.Substring(1));
                keyboard.text = Texts.HiddenKeyboardPlaceholder;
            }
        }
        else if (lastKeyboardText != text)
        {
            lastKeyboardText = text;
            value = text;
        }
        if (keyboard.done || !keyboard.active)
        {
            if (!keyboard.wasCanceled)
                Submit();
            keyboard = null;
            isSelected = false;
            lastKeyboardText = "";
        }
    }

    // False when Tab moved the selection on.
    bool ReadTypedText()
    {
        if (nextOnTab != null && Input.GetKeyDown(KeyCode.Tab))
        {
            UICamera.selectedObject = nextOnTab;
            return false;
        }
        string ime = Input.compositionString;
        if (string.IsNullOrEmpty(ime))
        {
            string typed = Input.inputString;
            for (int i = 0; i < typed.Length; ++i)
            {
                char ch = typed[i];
                if (ch < ' ' || (ch >= FirstFunctionKey && ch <= LastArrowKey))
                    continue;
                Insert(ch.ToString());
            }
        }
        if (lastComposition != ime)
        {
            // `value`, not the field: a field whose start never ran holds no string yet.
            mSelectionEnd = string.IsNullOrEmpty(ime) ? mSelectionStart : value.Length + ime.Length;
            lastComposition = ime;
            UpdateLabel();
            ExecuteOnChange();
        }
        return true;
    }

    void Blink()
    {
        if (caretTexture != null && nextBlinkTime < RealTime.time)
        {
            nextBlinkTime = RealTime.time + BlinkSeconds;
            caretTexture.enabled = !caretTexture.enabled;
        }
    }

    bool PointerScheme
    {
        get { return UICamera.currentScheme == UICamera.ControlScheme.Mouse || UICamera.currentScheme == UICamera.ControlScheme.Touch; }
    }

    protected virtual void OnPress(bool isPressed)
    {
        if (isPressed && isSelected && label != null && PointerScheme)
        {
            mSelectionEnd = GetCharUnderMouse();
            if (!Input.GetKey(KeyCode.LeftShift) && !Input.GetKey(KeyCode.RightShift))
                mSelectionStart = mSelectionEnd;
            UpdateLabel();
        }
    }

    protected virtual void OnDrag(Vector2 delta)
    {
        if (label != null && PointerScheme)
        {
            mSelectionEnd = GetCharUnderMouse();
            UpdateLabel();
        }
    }

    // The ray of the current pointer against the label's plane; 0 when it misses.
    protected int GetCharUnderMouse()
    {
        Camera cam = UICamera.currentCamera;
        if (cam == null || UICamera.currentTouch == null)
            return 0;
        Ray ray = cam.ScreenPointToRay(UICamera.currentTouch.pos);
        Vector3[] corners = label.worldCorners;
        Plane plane = new Plane(corners[0], corners[1], corners[2]);
        float dist;
        return plane.Raycast(ray, out dist) ? drawStart + label.GetCharacterIndexAtPosition(ray.GetPoint(dist)) : 0;
    }

    void OnDisable()
    {
        Cleanup();
    }
}
