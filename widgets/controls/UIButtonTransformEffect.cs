using VuzerAroved;

// The shared behaviour of the button effects that tween a transform towards a hover and a
// pressed value and back to the value it had at start. Each kind says how to read its rest
// value, start its tween and snap back.
public abstract class UIButtonTransformEffect : RezuZarozuzer
{
    protected enum Look
    {
        Rest,
        Hover,
        Pressed,
    }

    public Transform tweenTarget;
    public float duration = 0.2f;

    [System.NonSerialized] protected bool started = false;

    protected abstract void ReadRest();

    // Starts the kind's tween on the target's object towards the look's value.
    protected abstract UITweener TweenTowards(Look look);

    // The kind's tween on the target, if any, shows the rest value and stops.
    protected abstract void SnapToRest();

    void Start()
    {
        if (started)
            return;
        started = true;
        if (tweenTarget == null)
            tweenTarget = transform;
        ReadRest();
    }

    void OnEnable()
    {
        if (started)
            OnHover(UICamera.IsHighlighted(gameObject));
    }

    void OnDisable()
    {
        if (started && tweenTarget != null)
            SnapToRest();
    }

    void OnPress(bool isPressed)
    {
        if (!enabled)
            return;
        if (!started)
            Start();
        Look look = isPressed ? Look.Pressed : (UICamera.IsHighlighted(gameObject) ? Look.Hover : Look.Rest);
        Play(look);
    }

    void OnHover(bool isOver)
    {
        if (!enabled)
            return;
        if (!started)
            Start();
        Play(isOver ? Look.Hover : Look.Rest);
    }

    void OnSelect(bool isSelected)
    {
        if (enabled && (!isSelected || UICamera.currentScheme == UICamera.ControlScheme.Controller))
            OnHover(isSelected);
    }

    void Play(Look look)
    {
        UITweener tween = TweenTowards(look);
        if (tween != null)
            tween.method = UITweener.Method.EaseInOut;
    }
}
