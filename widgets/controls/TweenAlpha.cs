using VuzerAroved;

// Tweens the alpha of the rectangle (widget or panel) on the object, else the first one below it.
public class TweenAlpha : UITweener
{
    public float from = 1f;
    public float to = 1f;

    bool mCached = false;
    UIRect mRect;

    public float alpha
    {
        get { return value; }
        set { this.value = value; }
    }

    public float value
    {
        get
        {
            if (!mCached)
                Cache();
            return mRect != null ? mRect.alpha : 1f;
        }
        set
        {
            if (!mCached)
                Cache();
            if (mRect != null)
                mRect.alpha = value;
        }
    }

    void Cache()
    {
        mCached = true;
        mRect = GetComponent<UIRect>();
        if (mRect == null)
            mRect = GetComponentInChildren<UIRect>();
    }

    protected override void OnUpdate(float factor, bool isFinished)
    {
        value = Mathf.Lerp(from, to, factor);
    }

    public static TweenAlpha Begin(GameObject go, float duration, float alpha)
    {
        TweenAlpha comp = UITweener.Begin<TweenAlpha>(go, duration);
        comp.from = comp.value;
        comp.to = alpha;
        comp.FinishIfInstant();
        return comp;
    }

    public override void SetStartToCurrentValue() { from = value; }

    public override void SetEndToCurrentValue() { to = value; }
}
