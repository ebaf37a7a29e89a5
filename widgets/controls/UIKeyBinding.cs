using VuzerAroved;

// Ties a key (with an optional modifier) to its object: the key presses and clicks the object,
// or selects it. On a text input, the release of the key that submitted the text does not
// select the field again.
public class UIKeyBinding : RezuZarozuzer
{
    public enum Modifier
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 3,
    }

    public enum Action
    {
        PressAndClick = 0,
        Select = 1,
    }

    public KeyCode keyCode = KeyCode.None;
    public Modifier modifier = Modifier.None;
    public Action action = Action.PressAndClick;

    bool ignoreUp = false;
    bool isInput = false;
    bool pressDown = false;

    void Start()
    {
        UIInput input = GetComponent<UIInput>();
        isInput = input != null;
        if (input != null)
            EventDelegate.Add(input.submitCallbacks, OnSubmit);
    }

    void OnSubmit()
    {
        if (UICamera.currentKey == keyCode && IsModifierActive())
            ignoreUp = true;
    }

    bool IsModifierActive()
    {
        switch (modifier)
        {
            case Modifier.None: return true;
            case Modifier.Shift: return Held(LeftShift, RightShift);
            case Modifier.Control: return Held(LeftControl, RightControl);
            case Modifier.Alt: return Held(LeftAlt, RightAlt);
            default: return false;
        }
    }

    static bool Held(int left, int right)
    {
        return Input.GetKey((KeyCode)left) || Input.GetKey((KeyCode)right);
    }

    void Update()
    {
        if (keyCode == KeyCode.None || !IsModifierActive())
            return;
        if (action == Action.PressAndClick)
            PressAndClick();
        else if (action == Action.Select)
            Select();
    }

    // The key acts as the controller's pointer over this object.
    void PressAndClick()
    {
        if (UICamera.inputHasFocus)
            return;
        UICamera.currentTouch = UICamera.controller;
        UICamera.currentScheme = UICamera.ControlScheme.Mouse;
        UICamera.controller.current = gameObject;
        if (Input.GetKeyDown(keyCode))
        {
            pressDown = true;
            UICamera.Notify(gameObject, "OnPress", true);
        }
        if (Input.GetKeyUp(keyCode))
        {
            UICamera.Notify(gameObject, "OnPress", false);
            if (pressDown)
            {
                UICamera.Notify(gameObject, "OnClick", null);
                pressDown = false;
            }
        }
        UICamera.controller.current = null;
    }

    void Select()
    {
        if (!Input.GetKeyUp(keyCode))
            return;
        if (!isInput || (!ignoreUp && !UICamera.inputHasFocus))
            UICamera.selectedObject = gameObject;
        ignoreUp = false;
    }

    const int RightShift = 303;
    const int LeftShift = 304;
    const int RightControl = 305;
    const int LeftControl = 306;
    const int RightAlt = 307;
    const int LeftAlt = 308;
}
