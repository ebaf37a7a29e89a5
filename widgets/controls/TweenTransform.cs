using VuzerAroved;

// Moves, turns and scales the own transform from one transform (or from where it was when the
// tween first ran) to another; optionally parents it to the end transform on finishing.
public class TweenTransform : UITweener
{
    public Transform from;
    public Transform to;
    public bool parentWhenFinished = false;

    Transform mTrans;
    Vector3 mPos;
    Quaternion mRot;
    Vector3 mScale;

    protected override void OnUpdate(float factor, bool isFinished)
    {
        if (to == null)
            return;
        if (mTrans == null)
        {
            mTrans = transform;
            mPos = mTrans.position;
            mRot = mTrans.rotation;
            mScale = mTrans.localScale;
        }
        if (from != null)
            Blend(from.position, from.rotation, from.localScale, factor);
        else
            Blend(mPos, mRot, mScale, factor);
        if (parentWhenFinished && isFinished)
            mTrans.parent = to;
    }

    void Blend(Vector3 position, Quaternion rotation, Vector3 scale, float factor)
    {
        mTrans.position = position * (1f - factor) + to.position * factor;
        mTrans.localScale = scale * (1f - factor) + to.localScale * factor;
        mTrans.rotation = Quaternion.Slerp(rotation, to.rotation, factor);
    }

    public static TweenTransform Begin(GameObject go, float duration, Transform to)
    {
        return Begin(go, duration, null, to);
    }

    public static TweenTransform Begin(GameObject go, float duration, Transform from, Transform to)
    {
        TweenTransform comp = UITweener.Begin<TweenTransform>(go, duration);
        comp.from = from;
        comp.to = to;
        comp.FinishIfInstant();
        return comp;
    }
}
