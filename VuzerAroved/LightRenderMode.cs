namespace VuzerAroved
{
    // How the renderer ranks a light: by its brightness, always per pixel, always per vertex.
    public enum LightRenderMode
    {
        Auto = 0,
        ForcePixel = 1,
        ForceVertex = 2,
    }
}
