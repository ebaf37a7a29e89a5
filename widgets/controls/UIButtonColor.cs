using VuzerAroved;

// Tints a target (a widget, else a renderer's material) through the four looks
// of a button with short colour tweens. It detects nothing itself: the event camera calls its
// handlers by name on the object that was hit.
public class UIButtonColor : UIWidgetContainer
{
    public enum State
    {
        Normal = 0,
        Hover = 1,
        Pressed = 2,
        Disabled = 3,
    }

    public GameObject tweenTarget;
    public Color hover = new Color(225f / 255f, 200f / 255f, 150f / 255f, 1f);
    public Color pressed = new Color(183f / 255f, 163f / 255f, 123f / 255f, 1f);
    public Color disabled = Color.grey;
    public float duration = 0.2f;

    [System.NonSerialized] protected Color startingColor;
    [System.NonSerialized] protected Color normalColor;
    [System.NonSerialized] protected bool initDone = false;
    [System.NonSerialized] protected UIWidget widget;
    [System.NonSerialized] protected State currentState = State.Normal;

    public State state { get { return currentState; } set { SetState(value, false); } }

    // A new normal colour shows at once only in the Normal look: the current look is applied
    // again from a state it cannot be in.
    public Color defaultColor
    {
        get
        {
            if (!initDone)
                OnInit();
            return normalColor;
        }
        set
        {
            if (!initDone)
                OnInit();
            normalColor = value;
            State s = currentState;
            currentState = State.Disabled;
            SetState(s, false);
        }
    }

    public virtual bool isEnabled { get { return enabled; } set { enabled = value; } }

    public void ResetDefaultColor() { defaultColor = startingColor; }

    void Awake()
    {
        if (!initDone)
            OnInit();
    }

    void Start()
    {
        if (!isEnabled)
            SetState(State.Disabled, true);
    }

    // Without a widget or renderer nothing is tinted, and every later notification
    // looks again.
    protected virtual void OnInit()
    {
        initDone = true;
        if (tweenTarget == null)
            tweenTarget = gameObject;
        widget = tweenTarget.GetComponent<UIWidget>();
        Color c;
        if (widget != null)
        {
            c = widget.color;
        }
        else
        {
            Renderer ren = tweenTarget.GetComponent<Renderer>();
            Light lt = ren == null ? tweenTarget.GetComponent<Light>() : null;
            if (ren != null)
            {
                c = Application.isPlaying ? ren.material.color : ren.sharedMaterial.color;
            }
            else if (lt != null)
            {
                c = lt.color;
            }
            else
            {
                tweenTarget = null;
                initDone = false;
                return;
            }
        }
        startingColor = c;
        normalColor = c;
    }

    protected virtual void OnEnable()
    {
        if (initDone)
            OnHover(UICamera.IsHighlighted(gameObject));
        UICamera.MouseOrTouch touch = UICamera.currentTouch;
        if (touch == null)
            return;
        if (touch.pressed == gameObject)
            OnPress(true);
        else if (touch.current == gameObject)
            OnHover(true);
    }

    // A re-enabled button starts from its normal look.
    protected void OnDisable()
    {
        if (!initDone || tweenTarget == null)
            return;
        SetState(State.Normal, true);
        TweenColor tc = tweenTarget.GetComponent<TweenColor>();
        if (tc != null)
        {
            tc.value = normalColor;
            tc.enabled = false;
        }
    }

    // The handlers' shared first steps: enabled, initialised, and with something to tint.
    bool ReadyForNotification()
    {
        if (!isEnabled)
            return false;
        if (!initDone)
            OnInit();
        return tweenTarget != null;
    }

    protected virtual void OnHover(bool isOver)
    {
        if (ReadyForNotification())
            SetState(isOver ? State.Hover : State.Normal, false);
    }

    protected virtual void OnPress(bool isPressed)
    {
        UICamera.MouseOrTouch touch = UICamera.currentTouch;
        if (touch == null || !ReadyForNotification())
            return;
        if (isPressed)
            SetState(State.Pressed, false);
        else if (touch.current == gameObject)
            SetState(LookAfterRelease(), false);
        else
            SetState(State.Normal, false);
    }

    State LookAfterRelease()
    {
        if (UICamera.currentScheme == UICamera.ControlScheme.Controller)
            return State.Hover;
        if (UICamera.currentScheme == UICamera.ControlScheme.Mouse && UICamera.hoveredObject == gameObject)
            return State.Hover;
        return State.Normal;
    }

    protected virtual void OnDragOver()
    {
        if (ReadyForNotification())
            SetState(State.Pressed, false);
    }

    protected virtual void OnDragOut()
    {
        if (ReadyForNotification())
            SetState(State.Normal, false);
    }

    protected void OnSelect(bool isSelected)
    {
        if (isEnabled && (!isSelected || UICamera.currentScheme == UICamera.ControlScheme.Controller) && tweenTarget != null)
            OnHover(isSelected);
    }

    public virtual void SetState(State state, bool instant)
    {
        if (!initDone)
        {
            initDone = true;
            OnInit();
        }
        if (currentState == state)
            return;
        currentState = state;
        UpdateColor(instant);
    }

    public void UpdateColor(bool instant)
    {
        if (tweenTarget == null)
            return;
        TweenColor tc = TweenColor.Begin(tweenTarget, duration, ColorOf(currentState));
        if (instant && tc != null)
        {
            tc.value = tc.to;
            tc.enabled = false;
        }
    }

    Color ColorOf(State s)
    {
        switch (s)
        {
            case State.Hover: return hover;
            case State.Pressed: return pressed;
            case State.Disabled: return disabled;
            default: return normalColor;
        }
    }
}
