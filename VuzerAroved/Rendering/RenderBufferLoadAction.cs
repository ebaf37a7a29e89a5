namespace VuzerAroved.Rendering
{
    // What happens to a surface's contents when it becomes the render target (engine values).
    public enum RenderBufferLoadAction
    {
        Load = 0,
        Clear = 1,
        DontCare = 2,
    }
}
