using VuzerAroved;

// Tweens the orthographic size of the camera on the object.
public class TweenOrthoSize : UITweener
{
    public float from = 1f;
    public float to = 1f;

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

    public float orthoSize
    {
        get { return value; }
        set { this.value = value; }
    }

    public float value
    {
        get { return cachedCamera.orthographicSize; }
        set { cachedCamera.orthographicSize = value; }
    }

    protected override void OnUpdate(float factor, bool isFinished)
    {
        value = from * (1f - factor) + to * factor;
    }

    public static TweenOrthoSize Begin(GameObject go, float duration, float to)
    {
        TweenOrthoSize comp = UITweener.Begin<TweenOrthoSize>(go, duration);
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
