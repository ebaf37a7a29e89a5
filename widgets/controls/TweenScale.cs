using VuzerAroved;

// Tweens the local scale.
public class TweenScale : UITweener
{
    public Vector3 from = Vector3.one;
    public Vector3 to = Vector3.one;

    Transform mTrans;

    public Transform cachedTransform
    {
        get
        {
            if (mTrans == null)
                mTrans = transform;
            return mTrans;
        }
    }

    public Vector3 scale
    {
        get { return value; }
        set { this.value = value; }
    }

    public Vector3 value
    {
        get { return cachedTransform.localScale; }
        set { cachedTransform.localScale = value; }
    }

    protected override void OnUpdate(float factor, bool isFinished)
    {
        value = from * (1f - factor) + to * factor;
    }

    public static TweenScale Begin(GameObject go, float duration, Vector3 scale)
    {
        TweenScale comp = UITweener.Begin<TweenScale>(go, duration);
        comp.from = comp.value;
        comp.to = scale;
        comp.FinishIfInstant();
        return comp;
    }

    public override void SetStartToCurrentValue() { from = value; }

    public override void SetEndToCurrentValue() { to = value; }

    public void SetCurrentValueToStart() { value = from; }

    public void SetCurrentValueToEnd() { value = to; }
}
