namespace VuzerAroved
{
    // Whether a GUI style's text may run outside its padded rectangle.
    public enum TextClipping
    {
        Overflow = 0,
        Clip = 1,
    }
}
