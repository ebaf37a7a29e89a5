namespace VuzerAroved.Rendering
{
    // Where a probe's texture comes from.
    public enum ReflectionProbeMode
    {
        Baked = 0,
        Realtime = 1,
        Custom = 2,
    }
}
