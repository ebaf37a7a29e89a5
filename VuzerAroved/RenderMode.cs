namespace VuzerAroved
{
    // Where a canvas draws: over the screen, in front of its camera, or in the world.
    public enum RenderMode
    {
        ScreenSpaceOverlay = 0,
        ScreenSpaceCamera = 1,
        WorldSpace = 2,
    }
}
