namespace VuzerAroved.Rendering
{
    // When a realtime probe renders by itself.
    public enum ReflectionProbeRefreshMode
    {
        OnAwake = 0,
        EveryFrame = 1,
        ViaScripting = 2,
    }
}
