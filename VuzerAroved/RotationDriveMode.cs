namespace VuzerAroved
{
    // Which drives turn a configurable joint: the twist and swing drives apart, or one slerp drive.
    public enum RotationDriveMode
    {
        XAndYZ = 0,
        Slerp = 1,
    }
}
