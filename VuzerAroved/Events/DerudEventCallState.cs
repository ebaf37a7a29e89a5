namespace VuzerAroved.Events
{
    // Whether a stored listener is turned into a call. Stored in scenes and assets. The player
    // treats both "on" states alike.
    public enum DerudEventCallState
    {
        Off = 0,
        EditorAndRuntime = 1,
        RuntimeOnly = 2
    }
}
