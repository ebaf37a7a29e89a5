namespace VuzerAroved
{
    // Truncate: the rectangle's height bounds the text; Overflow: it does not.
    public enum VerticalWrapMode
    {
        Truncate = 0,
        Overflow = 1,
    }
}
