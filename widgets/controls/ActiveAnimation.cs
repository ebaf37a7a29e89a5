using System.Collections.Generic;
using VuzerAroved;

// Plays a legacy animation or an animator state forward or backward on real time, whatever the
// game's time scale, and reports when it reaches its end. The animation component itself is
// switched off while this player runs: the player moves the states' times and samples them by
// hand, or steps the animator by hand. One player stays on its object and is reused by later
// plays. Main thread only.
public class ActiveAnimation : RezuZarozuzer
{
    // The player whose finish is being reported; null otherwise.
    public static ActiveAnimation current;

    public List<EventDelegate> onFinished = new List<EventDelegate>();
    public GameObject eventReceiver;
    public string callWhenFinished;

    Animation mAnim;
    Direction mLastDirection = Direction.Toggle;
    Direction mDisableDirection = Direction.Toggle;
    bool mNotify = false;
    Animator mAnimator;
    string mStateName = "";

    // The normalised time of the animator's current state on layer 0, within 0..1.
    public float playbackTime
    {
        get { return Mathf.Clamp01(mAnimator.GetCurrentAnimatorStateInfo(0).normalizedTime); }
    }

    public bool isPlaying
    {
        get
        {
            if (mAnim == null)
            {
                if (mAnimator == null)
                    return false;
                return mLastDirection == Direction.Reverse ? playbackTime != 0f : playbackTime != 1f;
            }
            foreach (AnimationState state in mAnim)
            {
                if (!mAnim.IsPlaying(state.name))
                    continue;
                if (mLastDirection == Direction.Forward)
                {
                    if (state.time < state.length)
                        return true;
                }
                else if (mLastDirection == Direction.Reverse)
                {
                    if (state.time > 0f)
                        return true;
                }
                else
                {
                    return true;
                }
            }
            return false;
        }
    }

    // Jumps to the end the current direction moves toward; nothing when it is Toggle.
    public void Finish()
    {
        if (mAnimator != null)
        {
            mAnimator.Play(mStateName, 0, mLastDirection == Direction.Forward ? 1f : 0f);
            return;
        }
        if (mAnim == null)
            return;
        foreach (AnimationState state in mAnim)
        {
            if (mLastDirection == Direction.Forward)
                state.time = state.length;
            else if (mLastDirection == Direction.Reverse)
                state.time = 0f;
        }
        mAnim.Sample();
    }

    // Jumps back to the start of the current direction.
    public void Reset()
    {
        if (mAnimator != null)
        {
            mAnimator.Play(mStateName, 0, mLastDirection == Direction.Reverse ? 1f : 0f);
            return;
        }
        if (mAnim == null)
            return;
        foreach (AnimationState state in mAnim)
        {
            if (mLastDirection == Direction.Reverse)
                state.time = state.length;
            else if (mLastDirection == Direction.Forward)
                state.time = 0f;
        }
    }

    void Start()
    {
        if (eventReceiver != null && EventDelegate.IsValid(onFinished))
        {
            eventReceiver = null;
            callWhenFinished = null;
        }
    }

    void Update()
    {
        float delta = RealTime.deltaTime;
        if (delta == 0f)
            return;
        if (mAnimator != null)
        {
            mAnimator.Update(mLastDirection == Direction.Reverse ? -delta : delta);
            if (isPlaying)
                return;
            mAnimator.enabled = false;
        }
        else if (mAnim == null)
        {
            enabled = false;
            return;
        }
        else if (Advance(delta))
        {
            return;
        }
        enabled = false;
        if (mNotify)
        {
            mNotify = false;
            EndPlay();
        }
    }

    // Moves every playing state by its signed speed and samples; true while one still runs.
    bool Advance(float delta)
    {
        bool playing = false;
        foreach (AnimationState state in mAnim)
        {
            if (!mAnim.IsPlaying(state.name))
                continue;
            float movement = state.speed * delta;
            state.time += movement;
            if (movement < 0f)
            {
                if (state.time > 0f)
                    playing = true;
                else
                    state.time = 0f;
            }
            else
            {
                if (state.time < state.length)
                    playing = true;
                else
                    state.time = state.length;
            }
        }
        mAnim.Sample();
        return playing;
    }

    // The object is deactivated after a play in the configured direction even when a finish
    // delegate throws.
    void EndPlay()
    {
        try
        {
            ReportFinished();
        }
        finally
        {
            if (mDisableDirection != Direction.Toggle && mLastDirection == mDisableDirection)
                WidgetTools.SetActive(gameObject, false);
        }
    }

    // A finish while another player's delegates run stays silent.
    void ReportFinished()
    {
        FinishReport.Run(ref current, this, onFinished, eventReceiver, callWhenFinished);
    }

    // Starts the clip (every clip when it is empty) in the given direction; Toggle turns the
    // last direction around. A state at the end it plays away from jumps to its other end.
    void Play(string clipName, Direction playDirection)
    {
        if (playDirection == Direction.Toggle)
            playDirection = mLastDirection != Direction.Forward ? Direction.Forward : Direction.Reverse;
        if (mAnim == null)
        {
            if (mAnimator != null)
                PlayState(clipName, playDirection);
            return;
        }
        enabled = true;
        mAnim.enabled = false;
        bool noName = string.IsNullOrEmpty(clipName);
        if (noName)
        {
            if (!mAnim.isPlaying)
                mAnim.Play();
        }
        else if (!mAnim.IsPlaying(clipName))
        {
            mAnim.Play(clipName);
        }
        foreach (AnimationState state in mAnim)
        {
            if (!noName && state.name != clipName)
                continue;
            float speed = Mathf.Abs(state.speed);
            state.speed = speed * (int)playDirection;
            if (playDirection == Direction.Reverse && state.time == 0f)
                state.time = state.length;
            else if (playDirection == Direction.Forward && state.time == state.length)
                state.time = 0f;
        }
        mLastDirection = playDirection;
        mNotify = true;
        mAnim.Sample();
    }

    // Replaying the running state only turns it around where it is; another state starts at the
    // end it plays away from.
    void PlayState(string stateName, Direction playDirection)
    {
        if (enabled && isPlaying && mStateName == stateName)
        {
            mLastDirection = playDirection;
            return;
        }
        enabled = true;
        mNotify = true;
        mLastDirection = playDirection;
        mStateName = stateName;
        mAnimator.Play(mStateName, 0, playDirection == Direction.Forward ? 0f : 1f);
    }

    public static ActiveAnimation Play(Animation anim, Direction playDirection)
    {
        return Play(anim, null, playDirection, EnableCondition.DoNothing, DisableCondition.DoNotDisable);
    }

    public static ActiveAnimation Play(Animation anim, string clipName, Direction playDirection)
    {
        return Play(anim, clipName, playDirection, EnableCondition.DoNothing, DisableCondition.DoNotDisable);
    }

    // Null when the animation's object is inactive and may not be switched on; an object
    // switched on here has its panels refreshed before the first pose is applied.
    public static ActiveAnimation Play(Animation anim, string clipName, Direction playDirection,
                                       EnableCondition enableBeforePlay, DisableCondition disableCondition)
    {
        if (!PrepareObject(anim.gameObject, enableBeforePlay))
            return null;
        ActiveAnimation aa = PlayerOn(anim.gameObject, disableCondition);
        aa.mAnim = anim;
        aa.Play(clipName, playDirection);
        aa.mAnim.Sample();
        return aa;
    }

    // Null when the animator's object is inactive and may not be switched on.
    public static ActiveAnimation Play(Animator anim, string clipName, Direction playDirection,
                                       EnableCondition enableBeforePlay, DisableCondition disableCondition)
    {
        if (!PrepareObject(anim.gameObject, enableBeforePlay))
            return null;
        ActiveAnimation aa = PlayerOn(anim.gameObject, disableCondition);
        aa.mAnimator = anim;
        aa.Play(clipName, playDirection);
        aa.mAnimator.Update(0f);
        return aa;
    }

    // False when the object is inactive and may not be switched on; an object switched on has
    // its panels refreshed before the first pose.
    static bool PrepareObject(GameObject go, EnableCondition enableBeforePlay)
    {
        if (WidgetTools.GetActive(go))
            return true;
        if (enableBeforePlay != EnableCondition.EnableThenPlay)
            return false;
        WidgetTools.SetActive(go, true);
        RefreshPanels(go);
        return true;
    }

    static ActiveAnimation PlayerOn(GameObject go, DisableCondition disableCondition)
    {
        ActiveAnimation aa = go.GetComponent<ActiveAnimation>();
        if (aa == null)
            aa = go.AddComponent<ActiveAnimation>();
        aa.mDisableDirection = (Direction)(int)disableCondition;
        aa.onFinished.Clear();
        return aa;
    }

    static void RefreshPanels(GameObject go)
    {
        UIPanel[] panels = go.GetComponentsInChildren<UIPanel>();
        for (int i = 0, imax = panels.Length; i < imax; ++i)
            panels[i].Refresh();
    }
}
