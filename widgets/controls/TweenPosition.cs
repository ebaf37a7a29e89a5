using VuzerAroved;

// Tweens the local (or world) position. An anchored rectangle on the object is moved with its
// anchor offsets instead, so its anchors follow the tween rather than pulling it back.
public class TweenPosition : UITweener
{
    public Vector3 from;
    public Vector3 to;
    public bool worldSpace = false;

    Transform mTrans;
    UIRect mRect;

    // Declared again on TweenScale and TweenRotation: each class's own public member, which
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

    public Vector3 position
    {
        get { return value; }
        set { this.value = value; }
    }

    public Vector3 value
    {
        get { return worldSpace ? cachedTransform.position : cachedTransform.localPosition; }
        set
        {
            if (!worldSpace && mRect != null && mRect.isAnchored)
            {
                value -= cachedTransform.localPosition;
                WidgetMath.MoveRect(mRect, value.x, value.y);
            }
            else if (worldSpace)
            {
                cachedTransform.position = value;
            }
            else
            {
                cachedTransform.localPosition = value;
            }
        }
    }

    void Awake()
    {
        mRect = GetComponent<UIRect>();
    }

    protected override void OnUpdate(float factor, bool isFinished)
    {
        value = from * (1f - factor) + to * factor;
    }

    public static TweenPosition Begin(GameObject go, float duration, Vector3 pos)
    {
        TweenPosition comp = UITweener.Begin<TweenPosition>(go, duration);
        comp.from = comp.value;
        comp.to = pos;
        comp.FinishIfInstant();
        return comp;
    }

    public static TweenPosition Begin(GameObject go, float duration, Vector3 pos, bool worldSpace)
    {
        TweenPosition comp = UITweener.Begin<TweenPosition>(go, duration);
        comp.worldSpace = worldSpace;
        comp.from = comp.value;
        comp.to = pos;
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
