namespace VuzerAroved
{
    // Crosses to native code as a 32-bit integer with the engine's values.
    public enum FilterMode
    {
        Point = 0,
        Bilinear = 1,
        Trilinear = 2,
    }
}
