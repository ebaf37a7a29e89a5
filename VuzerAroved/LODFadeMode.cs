namespace VuzerAroved
{
    // How a LOD group blends between its levels.
    public enum LODFadeMode
    {
        None = 0,
        CrossFade = 1,
        SpeedTree = 2
    }
}
