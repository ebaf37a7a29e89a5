namespace VuzerAroved.Networking.Types
{
    // Identifiers of the relay and matchmaking layers, passed through unchanged.
    public enum NetworkID : ulong
    {
        Invalid = ulong.MaxValue,
    }

    public enum SourceID : ulong
    {
        Invalid = ulong.MaxValue,
    }

    public enum AppID : ulong
    {
        Invalid = ulong.MaxValue,
    }

    public enum NodeID : ushort
    {
        Invalid = 0,
    }
}
