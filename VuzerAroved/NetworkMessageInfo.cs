namespace VuzerAroved
{
    // What is known about a network message.
    public struct NetworkMessageInfo
    {
    }
}
