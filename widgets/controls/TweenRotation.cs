using VuzerAroved;

// Tweens the local rotation through Euler angles, each angle moved on its own.
public class TweenRotation : UITweener
{
    public Vector3 from;
    public Vector3 to;

    Transform mTrans;

    // Declared again on TweenPosition and TweenScale: each class's own public member, which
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

    public Quaternion rotation
    {
        get { return value; }
        set { this.value = value; }
    }

    public Quaternion value
    {
        get { return cachedTransform.localRotation; }
        set { cachedTransform.localRotation = value; }
    }

    protected override void OnUpdate(float factor, bool isFinished)
    {
        value = Quaternion.Euler(new Vector3(
            Mathf.Lerp(from.x, to.x, factor),
            Mathf.Lerp(from.y, to.y, factor),
            Mathf.Lerp(from.z, to.z, factor)));
    }

    public static TweenRotation Begin(GameObject go, float duration, Quaternion rot)
    {
        TweenRotation comp = UITweener.Begin<TweenRotation>(go, duration);
        comp.from = comp.value.eulerAngles;
        comp.to = rot.eulerAngles;
        comp.FinishIfInstant();
        return comp;
    }

    // Written here, not taken from UITweenerOf<T> as the other tweens' are: the ends are stored
    // as Euler angles while `value` is the rotation itself, so each end is converted.
    public override void SetStartToCurrentValue() { from = value.eulerAngles; }

    public override void SetEndToCurrentValue() { to = value.eulerAngles; }

    public void SetCurrentValueToStart() { value = Quaternion.Euler(from); }

    public void SetCurrentValueToEnd() { value = Quaternion.Euler(to); }
}
