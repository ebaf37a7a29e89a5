using System.Collections.Generic;
using VuzerAroved;

// The shared engine of every tween: a factor moves from 0 to 1 (or back) at 1 / duration per
// second after a start delay, once, looping or ping-pong, is eased and handed to the concrete
// tween's OnUpdate. The engine calls Update once per frame while the component is enabled;
// Start and Play run one step at once. Main thread only.
public abstract partial class UITweener : RezuZarozuzer
{
    public enum Method
    {
        Linear = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
        BounceIn = 4,
        BounceOut = 5,
    }

    public enum Style
    {
        Once = 0,
        Loop = 1,
        PingPong = 2,
    }

    // The tweener whose finish is being reported; null otherwise.
    public static UITweener current;

    public Method method = Method.Linear;
    public Style style = Style.Once;
    public AnimationCurve animationCurve = DefaultCurve();
    public bool ignoreTimeScale = true;
    public float delay = 0f;
    public float duration = 1f;
    public bool steeperCurves = false;
    public int tweenGroup = 0;
    public List<EventDelegate> onFinished = new List<EventDelegate>();
    public GameObject eventReceiver;
    public string callWhenFinished;

    bool mStarted = false;
    float mStartTime = 0f;
    float mDuration = 0f;
    float mAmountPerDelta = 1000f;
    float mFactor = 0f;
    List<EventDelegate> mTemp = null;

    // Rises smoothly from (0, 0) to (1, 1): the curve every tween starts with and Begin restores.
    static AnimationCurve DefaultCurve()
    {
        return new AnimationCurve(new Keyframe(0f, 0f, 0f, 1f), new Keyframe(1f, 1f, 1f, 0f));
    }

    // Signed factor change per second, recomputed only when duration changes; keeps its sign
    // (0 counts as positive) across the change.
    public float amountPerDelta
    {
        get
        {
            if (mDuration != duration)
            {
                mDuration = duration;
                mAmountPerDelta = Mathf.Abs(duration > 0f ? 1f / duration : 1000f) * Mathf.Sign(mAmountPerDelta);
            }
            return mAmountPerDelta;
        }
    }

    public float tweenFactor
    {
        get { return mFactor; }
        set { mFactor = Mathf.Clamp01(value); }
    }

    public Direction direction
    {
        get { return amountPerDelta < 0f ? Direction.Reverse : Direction.Forward; }
    }

    // An editing callback, run when the component is first added.
    void Reset()
    {
        if (!mStarted)
        {
            SetStartToCurrentValue();
            SetEndToCurrentValue();
        }
    }

    void Start()
    {
        Update();
    }

    void OnDisable()
    {
        mStarted = false;
    }

    public void Play()
    {
        Play(true);
    }

    public void PlayForward()
    {
        Play(true);
    }

    public void PlayReverse()
    {
        Play(false);
    }

    // Plays on from the current factor; the step runs at once, as a frame's update would.
    public void Play(bool forward)
    {
        mAmountPerDelta = Mathf.Abs(amountPerDelta);
        if (!forward)
            mAmountPerDelta = -mAmountPerDelta;
        enabled = true;
        Update();
    }

    public void ResetToBeginning()
    {
        mStarted = false;
        mFactor = amountPerDelta < 0f ? 1f : 0f;
        Sample(mFactor, false);
    }

    public void Toggle()
    {
        if (mFactor > 0f)
            mAmountPerDelta = -amountPerDelta;
        else
            mAmountPerDelta = Mathf.Abs(amountPerDelta);
        enabled = true;
    }

    public void SetOnFinished(EventDelegate.Callback del)
    {
        EventDelegate.Set(onFinished, del);
    }

    public void SetOnFinished(EventDelegate del)
    {
        EventDelegate.Set(onFinished, del);
    }

    public void AddOnFinished(EventDelegate.Callback del)
    {
        EventDelegate.Add(onFinished, del);
    }

    // Kept after the finish like the callback form, whatever one-shot flag the delegate carries.
    public void AddOnFinished(EventDelegate del)
    {
        EventDelegate.Add(onFinished, del, false);
    }

    // Also taken out of the delegates being run, so a delegate removed during the finish
    // callbacks is not put back.
    public void RemoveOnFinished(EventDelegate del)
    {
        if (onFinished != null)
            onFinished.Remove(del);
        if (mTemp != null)
            mTemp.Remove(del);
    }

    protected abstract void OnUpdate(float factor, bool isFinished);

    public virtual void SetStartToCurrentValue() { }

    public virtual void SetEndToCurrentValue() { }

    // Finds the object's ungrouped tween of type T (or adds one), rewinds it to play forward
    // once over `duration` on the default curve; method, delay, time scale, steepness and
    // onFinished are kept. A duration of 0 or less applies the end at once and disables it.
    public static T Begin<T>(GameObject go, float duration) where T : UITweener
    {
        T comp = go.GetComponent<T>();
        if (comp != null && comp.tweenGroup != 0)
            comp = FirstUngrouped(go.GetComponents<T>());
        if (comp == null)
            comp = go.AddComponent<T>();
        comp.mStarted = false;
        comp.duration = duration;
        comp.mFactor = 0f;
        comp.mAmountPerDelta = Mathf.Abs(comp.amountPerDelta);
        comp.style = Style.Once;
        comp.animationCurve = DefaultCurve();
        comp.eventReceiver = null;
        comp.callWhenFinished = null;
        comp.enabled = true;
        if (duration <= 0f)
        {
            comp.Sample(1f, true);
            comp.enabled = false;
        }
        return comp;
    }

    static T FirstUngrouped<T>(T[] comps) where T : UITweener
    {
        for (int i = 0; i < comps.Length; ++i)
            if (comps[i] != null && comps[i].tweenGroup == 0)
                return comps[i];
        return null;
    }

    // After a size or scale change: the first table among the parents (found once) lays out
    // again in its next frame; without a table the flag switches itself off.
    protected void RepositionTable(ref bool updateTable, ref UITable table)
    {
        if (!updateTable)
            return;
        if (table == null)
        {
            table = WidgetTools.FindInParents<UITable>(gameObject);
            if (table == null)
            {
                updateTable = false;
                return;
            }
        }
        table.repositionNow = true;
    }

    // The tail of every concrete Begin: a duration of 0 or less ends at once.
    protected void FinishIfInstant()
    {
        if (duration <= 0f)
        {
            Sample(1f, true);
            enabled = false;
        }
    }
}
