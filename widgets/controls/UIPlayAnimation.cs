using System.Collections.Generic;
using VuzerAroved;

// Plays a legacy animation (or an animator state) through its ActiveAnimation when the trigger's notification arrives,
// with the tween trigger's directions and activation rules; the dual-state triggers (hover,
// press) play each half once. Main thread only.
public class UIPlayAnimation : RezuZarozuzer
{
    // The trigger whose finish is being reported; null otherwise.
    public static UIPlayAnimation current;

    public Animation target;
    // Played when there is no legacy animation.
    public Animator animator;
    public string clipName;
    public Trigger trigger = Trigger.OnClick;
    public Direction playDirection = Direction.Forward;
    public bool resetOnPlay = false;
    public bool clearSelection = false;
    public EnableCondition ifDisabledOnPlay = EnableCondition.DoNothing;
    public DisableCondition disableWhenFinished = DisableCondition.DoNotDisable;
    public List<EventDelegate> onFinished = new List<EventDelegate>();
    public GameObject eventReceiver;
    public string callWhenFinished;

    bool mStarted = false;
    bool mActivated = false;
    bool mDragHighlight = false;

    public bool dualState { get { return TriggerRules.IsDualState(trigger); } }

    void Awake()
    {
        UIButton btn = GetComponent<UIButton>();
        if (btn != null)
            mDragHighlight = btn.dragHighlight;
        if (eventReceiver != null && EventDelegate.IsValid(onFinished))
        {
            eventReceiver = null;
            callWhenFinished = null;
        }
    }

    // The animator or animation found here is switched off: players step it by hand.
    void Start()
    {
        mStarted = true;
        if (target == null && animator == null)
            animator = GetComponentInChildren<Animator>();
        if (animator != null)
        {
            if (animator.enabled)
                animator.enabled = false;
            return;
        }
        if (target == null)
            target = GetComponentInChildren<Animation>();
        if (target != null && target.enabled)
            target.enabled = false;
    }

    // Written again on UIPlayTween: the notifications are found by name on each component, and
    // the two triggers derive from the behaviour base on their own.
    void OnEnable()
    {
        if (mStarted)
            OnHover(UICamera.IsHighlighted(gameObject));
        mActivated = TriggerRules.ActivatedByCurrentTouch(trigger, gameObject, mActivated);
        TriggerRules.FollowToggle(gameObject, OnToggle, true);
    }

    void OnDisable()
    {
        TriggerRules.FollowToggle(gameObject, OnToggle, false);
    }

    // Registered on the own toggle's changes: plays with the value the toggle reports.
    void OnToggle()
    {
        bool val;
        if (TriggerRules.AnswersCurrentToggle(trigger, enabled, out val))
            Play(val, dualState);
    }

    void OnHover(bool isOver)
    {
        if (enabled && TriggerRules.AnswersHover(trigger, isOver))
            Play(isOver, dualState);
    }

    void OnPress(bool isPressed)
    {
        if (enabled && TriggerRules.AnswersPress(trigger, isPressed))
            Play(isPressed, dualState);
    }

    void OnSelect(bool isSelected)
    {
        if (enabled && TriggerRules.AnswersSelect(trigger, isSelected))
            Play(isSelected, dualState);
    }

    void OnClick()
    {
        if (enabled && trigger == Trigger.OnClick)
            Play(true, false);
    }

    void OnDoubleClick()
    {
        if (enabled && trigger == Trigger.OnDoubleClick)
            Play(true, false);
    }

    void OnDragOver(GameObject go)
    {
        if (!enabled || !dualState)
            return;
        bool draggedHere = UICamera.currentTouch != null && UICamera.currentTouch.dragged == gameObject;
        if (draggedHere || (mDragHighlight && trigger == Trigger.OnPress))
            Play(true, true);
    }

    void OnDragOut(GameObject go)
    {
        if (enabled && dualState && UICamera.hoveredObject != gameObject)
            Play(false, true);
    }

    void OnDrop(GameObject go)
    {
        if (enabled && trigger == Trigger.OnPress && (UICamera.currentTouch == null || UICamera.currentTouch.dragged != gameObject))
            Play(false, true);
    }

    public void Play(bool forward)
    {
        Play(forward, true);
    }

    // With onlyIfDifferent, a half already showing is not played again.
    public void Play(bool forward, bool onlyIfDifferent)
    {
        if (target == null && animator == null)
            return;
        if (onlyIfDifferent)
        {
            if (mActivated == forward)
                return;
            mActivated = forward;
        }
        if (clearSelection && UICamera.selectedObject == gameObject)
            UICamera.selectedObject = null;
        Direction dir = forward ? playDirection : (Direction)(-(int)playDirection);
        ActiveAnimation anim = target != null ? ActiveAnimation.Play(target, clipName, dir, ifDisabledOnPlay, disableWhenFinished)
                                              : ActiveAnimation.Play(animator, clipName, dir, ifDisabledOnPlay, disableWhenFinished);
        if (anim == null)
            return;
        if (resetOnPlay)
            anim.Reset();
        if (onFinished.Count > 0)
            EventDelegate.Add(anim.onFinished, OnFinished, true);
    }

    // The receiver hears one finish only.
    void OnFinished()
    {
        if (FinishReport.Run(ref current, this, onFinished, eventReceiver, callWhenFinished))
            eventReceiver = null;
    }
}
