namespace VuzerAroved
{
    // Where a text block sits in its rectangle: rows upper, middle, lower; columns left, centre,
    // right (the engine's anchor numbers).
    public enum TextAnchor
    {
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8,
    }
}
