namespace VuzerAroved.Rendering
{
    // The colour channels a pass writes.
    [System.Flags]
    public enum ColorWriteMask
    {
        Alpha = 1,
        Blue = 2,
        Green = 4,
        Red = 8,
        All = 15
    }
}
