using System.Collections.Generic;
using VuzerAroved;

// An on/off control (check box, radio button, tab). It shows its state with an optional check
// mark, object and animation, keeps one checked toggle per group among the enabled toggles,
// and reports every change through onChange with current naming it. Main thread only: list
// and current are shared without locks.
public class UIToggle : UIWidgetContainer
{
    // The check mark's fade.
    const float CheckFadeSeconds = 0.15f;

    public static BetterList<UIToggle> list = new BetterList<UIToggle>();
    public static UIToggle current;

    public int group = 0;
    public UIWidget activeSprite;
    public Animation activeAnimation;
    public GameObject activeObject;
    public bool startsActive = false;
    public bool instantTween = false;
    public bool optionCanBeNone = false;
    public List<EventDelegate> onChange = new List<EventDelegate>();

    [SerializeField] UIWidget checkSprite = null;
    [SerializeField] Animation checkAnimation = null;
    [SerializeField] GameObject eventReceiver = null;
    [SerializeField] string functionName = WidgetControlsTexts.ToggleChangeMessage;
    [SerializeField] bool startsChecked = false;

    // Derived toggles that report differently reuse these and the steps of Set below.
    [System.NonSerialized] protected bool isActive = true;
    [System.NonSerialized] protected bool started = false;

    // A grouped toggle cannot be unchecked directly unless the group may have none checked.
    public bool value
    {
        get { return started ? isActive : startsActive; }
        set
        {
            if (!started)
                startsActive = value;
            else if (group == 0 || value || optionCanBeNone)
                Set(value);
        }
    }

    public bool isChecked { get { return value; } set { this.value = value; } }

    public static UIToggle GetActiveToggle(int group)
    {
        for (int i = 0; i < list.size; ++i)
        {
            UIToggle toggle = list[i];
            if (toggle != null && toggle.group == group && toggle.isActive)
                return toggle;
        }
        return null;
    }

    void OnEnable() { list.Add(this); }

    protected virtual void OnDisable() { list.Remove(this); }

    // The starting state is a real change, applied at once: group, object, delegates and
    // animation all run.
    void Start()
    {
        if (startsChecked)
        {
            startsChecked = false;
            startsActive = true;
        }
        if (!Application.isPlaying)
        {
            UpgradeLegacyFields();
            return;
        }
        isActive = !startsActive;
        started = true;
        bool instant = instantTween;
        instantTween = true;
        try
        {
            Set(startsActive);
        }
        finally
        {
            instantTween = instant;
        }
    }

    void UpgradeLegacyFields()
    {
        if (checkSprite != null && activeSprite == null)
        {
            activeSprite = checkSprite;
            checkSprite = null;
        }
        if (checkAnimation != null && activeAnimation == null)
        {
            activeAnimation = checkAnimation;
            checkAnimation = null;
        }
        if (EventDelegate.IsValid(onChange))
            eventReceiver = null;
    }

    void OnClick()
    {
        if (enabled)
            value = !value;
    }

    public virtual void Set(bool state)
    {
        if (!started)
        {
            isActive = state;
            startsActive = state;
            if (activeSprite != null)
                activeSprite.alpha = state ? 1f : 0f;
            if (activeObject != null)
                activeObject.SetActive(state);
            return;
        }
        if (isActive == state)
            return;
        if (group != 0 && state)
            UncheckGroup();
        isActive = state;
        ShowCheckMark(state);
        if (activeObject != null)
            activeObject.SetActive(state);
        if (current == null)
            ReportChange();
        PlayAnimation(state);
    }

    // The walk starts again whenever unchecking a toggle changed the list.
    protected void UncheckGroup()
    {
        for (int i = 0, n = list.size; i < n; )
        {
            UIToggle toggle = list[i];
            if (toggle != this && toggle.group == group)
                toggle.Set(false);
            if (list.size != n)
            {
                n = list.size;
                i = 0;
            }
            else
            {
                ++i;
            }
        }
    }

    protected void ShowCheckMark(bool state)
    {
        if (activeSprite == null)
            return;
        if (instantTween)
            activeSprite.alpha = state ? 1f : 0f;
        else
            TweenAlpha.Begin(activeSprite.gameObject, CheckFadeSeconds, state ? 1f : 0f);
    }

    // current is cleared even when a handler throws, or every later change of every toggle
    // would go unreported.
    void ReportChange()
    {
        current = this;
        try
        {
            if (EventDelegate.IsValid(onChange))
                EventDelegate.Execute(onChange);
            else if (eventReceiver != null && !string.IsNullOrEmpty(functionName))
                eventReceiver.SendMessage(functionName, isActive, SendMessageOptions.DontRequireReceiver);
        }
        finally
        {
            current = null;
        }
    }

    protected void PlayAnimation(bool state)
    {
        if (activeAnimation == null)
            return;
        ActiveAnimation aa = ActiveAnimation.Play(activeAnimation, state ? Direction.Forward : Direction.Reverse);
        if (aa != null && instantTween)
            aa.Finish();
    }
}
