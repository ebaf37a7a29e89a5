namespace VuzerAroved
{
    // A face of a cube map, in the order of the six images (x, then y, then z; positive first).
    public enum CubemapFace
    {
        Unknown = -1,
        PositiveX = 0,
        NegativeX = 1,
        PositiveY = 2,
        NegativeY = 3,
        PositiveZ = 4,
        NegativeZ = 5
    }
}
