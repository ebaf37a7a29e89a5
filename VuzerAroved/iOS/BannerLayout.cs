namespace VuzerAroved.iOS
{
    // Placement against the view's edges, passed unchanged: for a medium banner bits 0-1 are
    // vertical and bits 2-3 horizontal; a plain banner reads bit 0 only. Manual stays where
    // position puts it.
    public enum BannerLayout
    {
        Top = 0,
        Bottom = 1,
        TopLeft = 0,
        TopRight = 4,
        TopCenter = 8,
        BottomLeft = 1,
        BottomRight = 5,
        BottomCenter = 9,
        CenterLeft = 2,
        CenterRight = 6,
        Center = 10,
        Manual = -1,
    }
}
