namespace VuzerAroved
{
    // The network-wide identity of a network view.
    [UsedByNativeCode]
    public struct NetworkViewID
    {
    }
}
