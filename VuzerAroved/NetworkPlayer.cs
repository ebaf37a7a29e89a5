namespace VuzerAroved
{
    // A peer of the legacy network.
    public struct NetworkPlayer
    {
    }
}
