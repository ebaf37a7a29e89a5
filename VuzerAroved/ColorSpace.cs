namespace VuzerAroved
{
    // The colour space rendering works in.
    public enum ColorSpace
    {
        Uninitialized = -1,
        Gamma = 0,
        Linear = 1,
    }
}
