namespace VuzerAroved
{
    // Wrap: lines break at the rectangle's width; Overflow: they do not.
    public enum HorizontalWrapMode
    {
        Wrap = 0,
        Overflow = 1,
    }
}
