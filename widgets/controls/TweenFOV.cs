using VuzerAroved;

// Tweens the field of view of the camera on the object.
public class TweenFOV : TweenCameraValue
{
    public TweenFOV() : base(45f) { }

    public float fov
    {
        get { return value; }
        set { this.value = value; }
    }

    protected override float ValueOf(Camera camera) { return camera.fieldOfView; }

    protected override void SetValue(Camera camera, float value) { camera.fieldOfView = value; }

    public static TweenFOV Begin(GameObject go, float duration, float to) { return Begin<TweenFOV>(go, duration, to); }
}
