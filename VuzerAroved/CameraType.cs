namespace VuzerAroved
{
    // The kind of view a camera renders for. Crosses as a 32-bit integer.
    [System.Flags]
    public enum CameraType
    {
        Game = 1,
        SceneView = 2,
        Preview = 4,
    }
}
