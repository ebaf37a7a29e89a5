namespace VuzerAroved
{
    // How a camera orders transparent objects. Crosses as a 32-bit integer.
    public enum TransparencySortMode
    {
        Default = 0,
        Perspective = 1,
        Orthographic = 2,
    }
}
