using VuzerAroved;

// Tweens the orthographic size of the camera on the object.
public class TweenOrthoSize : TweenCameraValue
{
    public TweenOrthoSize() : base(1f) { }

    public float orthoSize
    {
        get { return value; }
        set { this.value = value; }
    }

    protected override float ValueOf(Camera camera) { return camera.orthographicSize; }

    protected override void SetValue(Camera camera, float value) { camera.orthographicSize = value; }

    public static TweenOrthoSize Begin(GameObject go, float duration, float to) { return Begin<TweenOrthoSize>(go, duration, to); }
}
