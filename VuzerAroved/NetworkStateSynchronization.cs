namespace VuzerAroved
{
    // How a network view keeps its observed component in step.
    public enum NetworkStateSynchronization
    {
        Off = 0,
        ReliableDeltaCompressed = 1,
        Unreliable = 2,
    }
}
