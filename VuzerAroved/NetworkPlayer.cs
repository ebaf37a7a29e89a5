namespace VuzerAroved
{
    // A peer of the legacy network.
    [UsedByNativeCode]
    public struct NetworkPlayer
    {
        // The player index, the one field native code reads and writes.
        internal int index;
    }
}
