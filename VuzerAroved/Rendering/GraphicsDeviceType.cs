namespace VuzerAroved.Rendering
{
    // The renderer behind SystemInfo.graphicsDeviceType: the device's own renderer numbers.
    // Crosses as a 32-bit integer.
    [RequiredByNativeCode]
    public enum GraphicsDeviceType
    {
        Null = 4,
        OpenGLES2 = 8,
        OpenGLES3 = 11,
        Metal = 16,
    }
}
