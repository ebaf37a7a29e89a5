using VuzerAroved;

// Tweens the field of view of the camera on the object.
public class TweenFOV : UITweener
{
    public float from = 45f;
    public float to = 45f;

    Camera mCam;

    public Camera cachedCamera
    {
        get
        {
            if (mCam == null)
                mCam = GetComponent<Camera>();
            return mCam;
        }
    }

    public float fov
    {
        get { return value; }
        set { this.value = value; }
    }

    public float value
    {
        get { return cachedCamera.fieldOfView; }
        set { cachedCamera.fieldOfView = value; }
    }

    protected override void OnUpdate(float factor, bool isFinished)
    {
        value = from * (1f - factor) + to * factor;
    }

    public static TweenFOV Begin(GameObject go, float duration, float to)
    {
        TweenFOV comp = UITweener.Begin<TweenFOV>(go, duration);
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
