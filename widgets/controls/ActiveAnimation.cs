using System.Collections.Generic;
using VuzerAroved;

// Plays a legacy animation forward or backward on real time, whatever the game's time scale,
// and reports when it reaches its end. The animation component itself is switched off while
// this player runs: the player moves the states' times and samples them by hand. One player
// stays on its object and is reused by later plays. Main thread only.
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

    public bool isPlaying
    {
        get
        {
            if (mAnim == null)
                return false;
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
        if (mAnim == null)
        {
            enabled = false;
            return;
        }
        if (Advance(delta))
            return;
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

    // A finish while another player's delegates run stays silent. `current` is cleared even
    // when a delegate throws (the engine logs it and goes on), or every later finish of an
    // animation player would be skipped.
    void ReportFinished()
    {
        if (current != null)
            return;
        current = this;
        try
        {
            EventDelegate.Execute(onFinished);
            if (eventReceiver != null && !string.IsNullOrEmpty(callWhenFinished))
                eventReceiver.SendMessage(callWhenFinished, SendMessageOptions.DontRequireReceiver);
        }
        finally
        {
            current = null;
        }
    }

    // Starts the clip (every clip when it is empty) in the given direction; Toggle turns the
    // last direction around. A state at the end it plays away from jumps to its other end.
    void Play(string clipName, Direction playDirection)
    {
        if (playDirection == Direction.Toggle)
            playDirection = mLastDirection != Direction.Forward ? Direction.Forward : Direction.Reverse;
        if (mAnim == null)
            return;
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
        if (!WidgetTools.GetActive(anim.gameObject))
        {
            if (enableBeforePlay != EnableCondition.EnableThenPlay)
                return null;
            WidgetTools.SetActive(anim.gameObject, true);
            RefreshPanels(anim.gameObject);
        }
        ActiveAnimation aa = anim.GetComponent<ActiveAnimation>();
        if (aa == null)
            aa = anim.gameObject.AddComponent<ActiveAnimation>();
        aa.mAnim = anim;
        aa.mDisableDirection = (Direction)(int)disableCondition;
        aa.onFinished.Clear();
        aa.Play(clipName, playDirection);
        aa.mAnim.Sample();
        return aa;
    }

    static void RefreshPanels(GameObject go)
    {
        UIPanel[] panels = go.GetComponentsInChildren<UIPanel>();
        for (int i = 0, imax = panels.Length; i < imax; ++i)
            panels[i].Refresh();
    }
}
