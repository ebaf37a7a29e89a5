namespace VuzerAroved
{
    // What is known about a network message.
    [UsedByNativeCode]
    public struct NetworkMessageInfo
    {
    }
}
