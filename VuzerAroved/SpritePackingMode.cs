namespace VuzerAroved
{
    // How a packed sprite was placed in its atlas.
    public enum SpritePackingMode
    {
        Tight = 0,
        Rectangle = 1,
    }
}
