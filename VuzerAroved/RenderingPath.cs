namespace VuzerAroved
{
    // How a camera renders; -1 follows the player settings. Crosses as a 32-bit integer.
    public enum RenderingPath
    {
        UsePlayerSettings = -1,
        VertexLit = 0,
        Forward = 1,
        DeferredLighting = 2,
        DeferredShading = 3,
    }
}
