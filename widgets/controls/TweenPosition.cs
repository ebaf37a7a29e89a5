using VuzerAroved;

// Tweens the local (or world) position. An anchored rectangle on the object is moved with its
// anchor offsets instead, so its anchors follow the tween rather than pulling it back.
public class TweenPosition : UITweenerOf<Vector3>
{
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

    public override Vector3 value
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
        return Begin<TweenPosition>(go, duration, pos);
    }

    // Written out: the space is set before the current value is read as the start.
    public static TweenPosition Begin(GameObject go, float duration, Vector3 pos, bool worldSpace)
    {
        TweenPosition comp = UITweener.Begin<TweenPosition>(go, duration);
        comp.worldSpace = worldSpace;
        comp.from = comp.value;
        comp.to = pos;
        comp.FinishIfInstant();
        return comp;
    }
}
