namespace VuzerAroved
{
    // When an animator evaluates: with the frame, in every fixed step, or with the frame in
    // unscaled time. Passed to native code as it is.
    public enum AnimatorUpdateMode
    {
        Normal = 0,
        AnimatePhysics = 1,
        UnscaledTime = 2
    }
}
