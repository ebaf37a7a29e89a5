namespace VuzerAroved
{
    // Crosses to native code as a 32-bit integer with the engine's values.
    public enum TextureWrapMode
    {
        Repeat = 0,
        Clamp = 1,
    }
}
