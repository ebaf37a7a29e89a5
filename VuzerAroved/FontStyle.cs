namespace VuzerAroved
{
    // The style a glyph is rendered in; the values are the engine's style bits (bold 1, italic 2).
    public enum FontStyle
    {
        Normal = 0,
        Bold = 1,
        Italic = 2,
        BoldAndItalic = 3,
    }
}
