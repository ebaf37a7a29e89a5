namespace VuzerAroved
{
    // What a camera clears before it draws. Skybox and SolidColor are the two modes that clear
    // the colour buffer, which the mouse-event hit test relies on.
    public enum CameraClearFlags
    {
        Skybox = 1,
        Color = 2,
        SolidColor = 2,
        Depth = 3,
        Nothing = 4,
    }
}
