using VuzerAroved;

// Tweens the local scale, optionally laying out the enclosing table again.
public class TweenScale : UITweener
{
    public Vector3 from = Vector3.one;
    public Vector3 to = Vector3.one;
    // The enclosing table lays out again after each change.
    public bool updateTable = false;

    Transform mTrans;
    UITable mTable;

    // Declared again on TweenPosition and TweenRotation: each class's own public member, which
    // UITweener does not offer to its other tweens.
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
        RepositionTable(ref updateTable, ref mTable);
    }

    public static TweenScale Begin(GameObject go, float duration, Vector3 scale)
    {
        TweenScale comp = UITweener.Begin<TweenScale>(go, duration);
        comp.from = comp.value;
        comp.to = scale;
        comp.FinishIfInstant();
        return comp;
    }

    // Begin and these four are written on each tween: `from`, `to` and `value` have the
    // tween's own type, which UITweener, not generic, cannot declare.
    public override void SetStartToCurrentValue() { from = value; }

    public override void SetEndToCurrentValue() { to = value; }

    public void SetCurrentValueToStart() { value = from; }

    public void SetCurrentValueToEnd() { value = to; }
}
