namespace VuzerAroved
{
    // The engine's screen orientation; values 1 to 4 are the platform's interface orientations.
    public enum ScreenOrientation
    {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        AutoRotation = 5,
    }
}
