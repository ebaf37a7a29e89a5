using VuzerAroved;

// Tweens the local scale, optionally laying out the enclosing table again.
public class TweenScale : UITweenerOf<Vector3>
{
    // The enclosing table lays out again after each change.
    public bool updateTable = false;

    Transform mTrans;
    UITable mTable;

    public TweenScale() : base(Vector3.one) { }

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

    public override Vector3 value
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
        return Begin<TweenScale>(go, duration, scale);
    }
}
