namespace VuzerAroved
{
    // One key of an animation curve.
    public struct Keyframe
    {
    }
}
