using VuzerAroved;

// Turns the target on hover and while pressed by Euler angles, after its rotation at start.
public class UIButtonRotation : UIButtonTransformEffect
{
    public Vector3 hover = Vector3.zero;
    public Vector3 pressed = Vector3.zero;

    [System.NonSerialized] Quaternion restRotation;

    protected override void ReadRest() { restRotation = tweenTarget.localRotation; }

    protected override UITweener TweenTowards(Look look)
    {
        Quaternion rot = (look == Look.Hover) ? restRotation * Quaternion.Euler(hover)
                       : (look == Look.Pressed) ? restRotation * Quaternion.Euler(pressed) : restRotation;
        return TweenRotation.Begin(tweenTarget.gameObject, duration, rot);
    }

    protected override void SnapToRest()
    {
        TweenRotation tc = tweenTarget.GetComponent<TweenRotation>();
        if (tc == null)
            return;
        tc.value = restRotation;
        tc.enabled = false;
    }
}
