namespace VuzerAroved
{
    // How a packed sprite was turned when placed in its atlas.
    public enum SpritePackingRotation
    {
        None = 0,
        FlipHorizontal = 1,
        FlipVertical = 2,
        Rotate180 = 3,
        Any = 15,
    }
}
