namespace VuzerAroved
{
    // The network-wide identity of a network view.
    [UsedByNativeCode]
    public struct NetworkViewID
    {
        // The three words native code reads and writes: level prefix, id, type.
        internal int a;
        internal int b;
        internal int c;
    }
}
