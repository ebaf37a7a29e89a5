using VuzerAroved;

// Grows the target on hover and while pressed, relative to its scale at start.
public class UIButtonScale : UIButtonTransformEffect
{
    public Vector3 hover = new Vector3(1.1f, 1.1f, 1.1f);
    public Vector3 pressed = new Vector3(1.05f, 1.05f, 1.05f);

    [System.NonSerialized] Vector3 restScale;

    protected override void ReadRest() { restScale = tweenTarget.localScale; }

    protected override UITweener TweenTowards(Look look)
    {
        Vector3 scale = (look == Look.Hover) ? Vector3.Scale(restScale, hover)
                      : (look == Look.Pressed) ? Vector3.Scale(restScale, pressed) : restScale;
        return TweenScale.Begin(tweenTarget.gameObject, duration, scale);
    }

    protected override void SnapToRest()
    {
        TweenScale tc = tweenTarget.GetComponent<TweenScale>();
        if (tc == null)
            return;
        tc.value = restScale;
        tc.enabled = false;
    }
}
