namespace VuzerAroved
{
    // A joint that allows no relative motion between its two bodies.
    public sealed class FixedJoint : Joint
    {
    }
}
