using VuzerAroved;

// Tweens one value of the camera on the object (TweenFOV, TweenOrthoSize).
// TweenWidgetSide is the same shape over a widget's whole-number side. The two stay apart: the
// stored ends are float here and int there, which no shared non-generic base can declare, and
// what is left around them is one-line glue.
public abstract class TweenCameraValue : UITweener
{
    public float from;
    public float to;

    Camera mCam;

    // Both ends start at the camera value's usual setting.
    protected TweenCameraValue(float initial)
    {
        from = initial;
        to = initial;
    }

    public Camera cachedCamera
    {
        get
        {
            if (mCam == null)
                mCam = GetComponent<Camera>();
            return mCam;
        }
    }

    // The value this tween moves, of `camera`.
    protected abstract float ValueOf(Camera camera);
    protected abstract void SetValue(Camera camera, float value);

    public float value
    {
        get { return ValueOf(cachedCamera); }
        set { SetValue(cachedCamera, value); }
    }

    protected override void OnUpdate(float factor, bool isFinished)
    {
        value = from * (1f - factor) + to * factor;
    }

    protected static T Begin<T>(GameObject go, float duration, float to) where T : TweenCameraValue
    {
        T comp = UITweener.Begin<T>(go, duration);
        comp.from = comp.value;
        comp.to = to;
        comp.FinishIfInstant();
        return comp;
    }

    public override void SetStartToCurrentValue() { from = value; }

    public override void SetEndToCurrentValue() { to = value; }

    public void SetCurrentValueToStart() { value = from; }

    public void SetCurrentValueToEnd() { value = to; }
}
