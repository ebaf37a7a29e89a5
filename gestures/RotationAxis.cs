namespace GestureKitScripts
{
    // The axis a twist turns an object about. Stored by number in scenes, so the values stay.
    public enum RotationAxis
    {
        WorldX = 0,
        WorldY = 1,
        WorldZ = 2,
        ObjectX = 3,
        ObjectY = 4,
        ObjectZ = 5,
        CameraX = 6,
        CameraY = 7,
        CameraZ = 8,
    }
}
