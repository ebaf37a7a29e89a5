using System.Collections.Generic;
using VuzerAroved;

// One step of a tween and the report of a Once tween's end.
public abstract partial class UITweener
{
    protected void Update()
    {
        float delta = ignoreTimeScale ? RealTime.deltaTime : Time.deltaTime;
        float time = ignoreTimeScale ? RealTime.time : Time.time;

        if (!mStarted)
        {
            mStarted = true;
            mStartTime = time + delay;
        }
        if (time < mStartTime)
            return;

        mFactor += amountPerDelta * delta;
        if (style == Style.Loop)
            WrapLoop();
        else if (style == Style.PingPong)
            Bounce();

        if (style == Style.Once && (duration == 0f || mFactor > 1f || mFactor < 0f))
            Finish();
        else
            Sample(mFactor, false);
    }

    void WrapLoop()
    {
        if (mFactor > 1f)
            mFactor -= Mathf.Floor(mFactor);
    }

    // Reflects the factor back into 0..1 and turns the tween around.
    void Bounce()
    {
        if (mFactor > 1f)
        {
            mFactor = 1f - (mFactor - Mathf.Floor(mFactor));
            mAmountPerDelta = -mAmountPerDelta;
        }
        else if (mFactor < 0f)
        {
            mFactor = -mFactor;
            mFactor -= Mathf.Floor(mFactor);
            mAmountPerDelta = -mAmountPerDelta;
        }
    }

    void Finish()
    {
        mFactor = Mathf.Clamp01(mFactor);
        Sample(mFactor, true);
        if (duration == 0f || (mFactor == 1f && mAmountPerDelta > 0f) || (mFactor == 0f && mAmountPerDelta < 0f))
            enabled = false;
        if (current == null)
            ReportFinished();
    }

    // A tween finishing while another one's finish delegates run stays silent. `current` and
    // the delegates taken out of onFinished are given back even when a delegate throws (the
    // engine logs it at its message boundary): otherwise every later finish would be skipped
    // and the tween would lose its delegates.
    void ReportFinished()
    {
        current = this;
        try
        {
            if (onFinished != null)
                RunFinishedDelegates();
            if (eventReceiver != null && !string.IsNullOrEmpty(callWhenFinished))
                eventReceiver.SendMessage(callWhenFinished, this, SendMessageOptions.DontRequireReceiver);
        }
        finally
        {
            current = null;
        }
    }

    // The delegates run from a list of their own, so callbacks may add to onFinished; the
    // entries left (one-shots that ran are gone) go back after those additions.
    void RunFinishedDelegates()
    {
        mTemp = onFinished;
        onFinished = new List<EventDelegate>();
        try
        {
            EventDelegate.Execute(mTemp);
        }
        finally
        {
            for (int i = 0; i < mTemp.Count; ++i)
            {
                EventDelegate ed = mTemp[i];
                if (ed != null)
                    EventDelegate.Add(onFinished, ed, ed.oneShot);
            }
            mTemp = null;
        }
    }
}
