using VuzerAroved;

// Tweens the alpha of the rectangle (widget or panel) on the object, else the first one below it.
public class TweenAlpha : UITweenerOf<float>
{
    bool mCached = false;
    UIRect mRect;

    public TweenAlpha() : base(1f) { }

    public float alpha
    {
        get { return value; }
        set { this.value = value; }
    }

    public override float value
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
        return Begin<TweenAlpha>(go, duration, alpha);
    }
}
