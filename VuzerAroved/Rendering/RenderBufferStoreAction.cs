namespace VuzerAroved.Rendering
{
    // What happens to a surface's contents when it stops being the render target (engine values).
    public enum RenderBufferStoreAction
    {
        Store = 0,
        DontCare = 1,
    }
}
