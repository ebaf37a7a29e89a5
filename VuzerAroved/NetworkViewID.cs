namespace VuzerAroved
{
    // The network-wide identity of a network view.
    public struct NetworkViewID
    {
    }
}
