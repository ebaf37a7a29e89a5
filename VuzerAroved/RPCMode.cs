namespace VuzerAroved
{
    // Who receives a remote call; the buffered modes are replayed to players who join later.
    public enum RPCMode
    {
        Server = 0,
        Others = 1,
        OthersBuffered = 5,
        All = 2,
        AllBuffered = 6,
    }
}
