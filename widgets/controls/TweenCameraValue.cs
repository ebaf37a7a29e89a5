using VuzerAroved;

// Tweens one value of the camera on the object (TweenFOV, TweenOrthoSize).
public abstract class TweenCameraValue : UITweenerOf<float>
{
    Camera mCam;

    // Both ends start at the camera value's usual setting.
    protected TweenCameraValue(float initial) : base(initial) { }

    // Declared again, over the widget, on TweenWidgetSide: each is its own class's public member
    // of another component type, and all the two share is a cached lookup.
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

    public override float value
    {
        get { return ValueOf(cachedCamera); }
        set { SetValue(cachedCamera, value); }
    }

    protected override void OnUpdate(float factor, bool isFinished)
    {
        value = from * (1f - factor) + to * factor;
    }
}
