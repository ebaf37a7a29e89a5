using VuzerAroved;

// Moves the target on hover and while pressed, relative to its position at start.
public class UIButtonOffset : UIButtonTransformEffect
{
    public Vector3 hover = Vector3.zero;
    public Vector3 pressed = new Vector3(2f, -2f, 0f);

    [System.NonSerialized] Vector3 restPosition;

    protected override void ReadRest() { restPosition = tweenTarget.localPosition; }

    protected override UITweener TweenTowards(Look look)
    {
        Vector3 pos = (look == Look.Hover) ? restPosition + hover
                    : (look == Look.Pressed) ? restPosition + pressed : restPosition;
        return TweenPosition.Begin(tweenTarget.gameObject, duration, pos);
    }

    protected override void SnapToRest()
    {
        TweenPosition tc = tweenTarget.GetComponent<TweenPosition>();
        if (tc == null)
            return;
        tc.value = restPosition;
        tc.enabled = false;
    }
}
