namespace VuzerAroved
{
    // How a curve or clip continues before its first and after its last key. Once and Clamp are
    // the same number; a curve stores both (and ClampForever) as clamping and reads back
    // ClampForever.
    public enum WrapMode
    {
        Once = 1,
        Loop = 2,
        PingPong = 4,
        Default = 0,
        ClampForever = 8,
        Clamp = 1,
    }
}
