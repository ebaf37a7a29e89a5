using System.Collections.Generic;
using VuzerAroved;

// Plays, reverses or toggles every tween of one group on a target object when its trigger's
// notification arrives, optionally activating the target first and deactivating it after the
// tweens end, and reports once when all of them have finished. Main thread only.
public class UIPlayTween : RezuZarozuzer
{
    // The trigger whose finish is being reported; null otherwise.
    public static UIPlayTween current;

    public GameObject tweenTarget;
    public int tweenGroup = 0;
    public Trigger trigger = Trigger.OnClick;
    public Direction playDirection = Direction.Forward;
    public bool resetOnPlay = false;
    public bool resetIfDisabled = false;
    public EnableCondition ifDisabledOnPlay = EnableCondition.DoNothing;
    public DisableCondition disableWhenFinished = DisableCondition.DoNotDisable;
    public bool includeChildren = false;
    public List<EventDelegate> onFinished = new List<EventDelegate>();
    public GameObject eventReceiver;
    public string callWhenFinished;

    UITweener[] mTweens;
    bool mStarted = false;
    int mActive = 0;
    bool mActivated = false;

    void Awake()
    {
        if (eventReceiver != null && EventDelegate.IsValid(onFinished))
        {
            eventReceiver = null;
            callWhenFinished = null;
        }
    }

    void Start()
    {
        mStarted = true;
        if (tweenTarget == null)
            tweenTarget = gameObject;
    }

    // Written again on UIPlayAnimation: the notifications are found by name on each component,
    // and the two triggers derive from the behaviour base on their own.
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
            Play(val);
    }

    // Undoes a forward half whose deactivation rule is waiting: the target goes off once every
    // tween of the group has stopped and all ended in the configured direction.
    void Update()
    {
        if (disableWhenFinished == DisableCondition.DoNotDisable || mTweens == null)
            return;
        bool isFinished = true;
        bool properDirection = true;
        for (int i = 0, imax = mTweens.Length; i < imax; ++i)
        {
            UITweener tw = mTweens[i];
            if (tw == null || tw.tweenGroup != tweenGroup)
                continue;
            if (tw.enabled)
            {
                isFinished = false;
                break;
            }
            if ((int)tw.direction != (int)disableWhenFinished)
                properDirection = false;
        }
        if (!isFinished)
            return;
        if (properDirection)
            WidgetTools.SetActive(tweenTarget, false);
        mTweens = null;
    }

    void OnHover(bool isOver)
    {
        if (enabled && TriggerRules.AnswersHover(trigger, isOver))
        {
            mActivated = isOver && trigger == Trigger.OnHover;
            Play(isOver);
        }
    }

    void OnDragOut(GameObject go)
    {
        if (enabled && mActivated)
        {
            mActivated = false;
            Play(false);
        }
    }

    void OnPress(bool isPressed)
    {
        if (enabled && TriggerRules.AnswersPress(trigger, isPressed))
        {
            mActivated = isPressed && trigger == Trigger.OnPress;
            Play(isPressed);
        }
    }

    void OnClick()
    {
        if (enabled && trigger == Trigger.OnClick)
            Play(true);
    }

    void OnDoubleClick()
    {
        if (enabled && trigger == Trigger.OnDoubleClick)
            Play(true);
    }

    void OnSelect(bool isSelected)
    {
        if (enabled && TriggerRules.AnswersSelect(trigger, isSelected))
        {
            mActivated = isSelected && trigger == Trigger.OnSelect;
            Play(isSelected);
        }
    }

    public void Play(bool forward)
    {
        mActive = 0;
        GameObject go = tweenTarget == null ? gameObject : tweenTarget;
        if (!WidgetTools.GetActive(go))
        {
            if (ifDisabledOnPlay != EnableCondition.EnableThenPlay)
                return;
            WidgetTools.SetActive(go, true);
        }
        mTweens = includeChildren ? go.GetComponentsInChildren<UITweener>() : go.GetComponents<UITweener>();
        if (mTweens.Length == 0)
        {
            if (disableWhenFinished != DisableCondition.DoNotDisable)
                WidgetTools.SetActive(tweenTarget, false);
            return;
        }
        if (playDirection == Direction.Reverse)
            forward = !forward;
        PlayGroup(go, forward);
    }

    void PlayGroup(GameObject go, bool forward)
    {
        bool activated = false;
        for (int i = 0, imax = mTweens.Length; i < imax; ++i)
        {
            UITweener tw = mTweens[i];
            if (tw.tweenGroup != tweenGroup)
                continue;
            if (!activated && !WidgetTools.GetActive(go))
            {
                activated = true;
                WidgetTools.SetActive(go, true);
            }
            ++mActive;
            if (playDirection == Direction.Toggle)
            {
                EventDelegate.Add(tw.onFinished, OnFinished, true);
                tw.Toggle();
            }
            else
            {
                if (resetOnPlay || (resetIfDisabled && !tw.enabled))
                    tw.ResetToBeginning();
                EventDelegate.Add(tw.onFinished, OnFinished, true);
                tw.Play(forward);
            }
        }
    }

    // Each played tween reports here once; the last one runs the trigger's own delegates. The
    // receiver hears one finish only.
    void OnFinished()
    {
        if (--mActive != 0)
            return;
        if (FinishReport.Run(ref current, this, onFinished, eventReceiver, callWhenFinished))
            eventReceiver = null;
    }
}
