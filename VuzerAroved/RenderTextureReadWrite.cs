namespace VuzerAroved
{
    // Colour-space conversion of a render texture: Default follows the project's colour space.
    public enum RenderTextureReadWrite
    {
        Default = 0,
        Linear = 1,
        sRGB = 2,
    }
}
