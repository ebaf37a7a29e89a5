using VuzerAroved;

// Plays an interface sound on a notification, at the user's interface volume. A disabled
// button on the same object plays nothing.
public class UIPlaySound : RezuZarozuzer
{
    // Values outside these play only through Play. Listed again on UIButtonMessage, with a
    // double click: each class's nested Trigger is its own public type, stored as a number in
    // that class's data.
    public enum Trigger
    {
        OnClick = 0,
        OnHoverEnter = 1,
        OnHoverExit = 2,
        OnPressDown = 3,
        OnPressUp = 4,
    }

    public AudioClip audioClip;
    public Trigger trigger = Trigger.OnClick;
    public float volume = 1f;
    public float pitch = 1f;

    bool lastState = false;

    public bool canPlay
    {
        get
        {
            if (!enabled)
                return false;
            UIButton btn = GetComponent<UIButton>();
            return btn == null || btn.isEnabled;
        }
    }

    void OnHover(bool isOver)
    {
        if (trigger == Trigger.OnHoverEnter)
        {
            if (lastState == isOver)
                return;
            lastState = isOver;
        }
        if (canPlay && ((isOver && trigger == Trigger.OnHoverEnter) || (!isOver && trigger == Trigger.OnHoverExit)))
            Play();
    }

    void OnPress(bool isPressed)
    {
        if (trigger == Trigger.OnPressDown)
        {
            if (lastState == isPressed)
                return;
            lastState = isPressed;
        }
        if (canPlay && ((isPressed && trigger == Trigger.OnPressDown) || (!isPressed && trigger == Trigger.OnPressUp)))
            Play();
    }

    void OnClick()
    {
        if (canPlay && trigger == Trigger.OnClick)
            Play();
    }

    void OnSelect(bool isSelected)
    {
        if (canPlay && (!isSelected || UICamera.currentScheme == UICamera.ControlScheme.Controller))
            OnHover(isSelected);
    }

    public void Play()
    {
        WidgetTools.PlaySound(audioClip, volume, pitch);
    }
}
