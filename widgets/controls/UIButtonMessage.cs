using VuzerAroved;

// Sends a named message to a target (and optionally its active children) on one chosen
// notification. Messages need no receiver.
public class UIButtonMessage : RezuZarozuzer
{
    // Listed again on UIPlaySound, without the double click: each class's nested Trigger is its
    // own public type, stored as a number in that class's data.
    public enum Trigger
    {
        OnClick = 0,
        OnHoverEnter = 1,
        OnHoverExit = 2,
        OnPressDown = 3,
        OnPressUp = 4,
        OnDoubleClick = 5,
    }

    public GameObject target;
    public string functionName;
    public Trigger trigger = Trigger.OnClick;
    public bool includeChildren = false;

    [System.NonSerialized] bool started = false;

    void Start() { started = true; }

    void OnEnable()
    {
        if (started)
            OnHover(UICamera.IsHighlighted(gameObject));
    }

    void OnHover(bool isOver)
    {
        if (enabled && ((isOver && trigger == Trigger.OnHoverEnter) || (!isOver && trigger == Trigger.OnHoverExit)))
            Send();
    }

    void OnPress(bool isPressed)
    {
        if (enabled && ((isPressed && trigger == Trigger.OnPressDown) || (!isPressed && trigger == Trigger.OnPressUp)))
            Send();
    }

    void OnSelect(bool isSelected)
    {
        if (enabled && (!isSelected || UICamera.currentScheme == UICamera.ControlScheme.Controller))
            OnHover(isSelected);
    }

    void OnClick()
    {
        if (enabled && trigger == Trigger.OnClick)
            Send();
    }

    void OnDoubleClick()
    {
        if (enabled && trigger == Trigger.OnDoubleClick)
            Send();
    }

    // With includeChildren the target itself is among the transforms the search returns.
    void Send()
    {
        if (string.IsNullOrEmpty(functionName))
            return;
        if (target == null)
            target = gameObject;
        if (!includeChildren)
        {
            target.SendMessage(functionName, gameObject, SendMessageOptions.DontRequireReceiver);
            return;
        }
        Transform[] transforms = target.GetComponentsInChildren<Transform>();
        for (int i = 0, imax = transforms.Length; i < imax; ++i)
            transforms[i].gameObject.SendMessage(functionName, gameObject, SendMessageOptions.DontRequireReceiver);
    }
}
