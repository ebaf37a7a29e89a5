namespace VuzerAroved
{
    // Where a GUI style places the image of its content beside the text.
    public enum ImagePosition
    {
        ImageLeft = 0,
        ImageAbove = 1,
        ImageOnly = 2,
        TextOnly = 3,
    }
}
