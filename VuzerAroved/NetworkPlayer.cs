namespace VuzerAroved
{
    // A peer of the legacy network.
    [UsedByNativeCode]
    public struct NetworkPlayer
    {
    }
}
