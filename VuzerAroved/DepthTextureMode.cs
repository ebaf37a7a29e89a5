namespace VuzerAroved
{
    // The depth textures a camera makes while it renders (bits).
    [System.Flags]
    public enum DepthTextureMode
    {
        None = 0,
        Depth = 1,
        DepthNormals = 2,
        MotionVectors = 4,
    }
}
