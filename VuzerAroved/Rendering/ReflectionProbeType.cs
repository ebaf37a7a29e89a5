namespace VuzerAroved.Rendering
{
    // The shape a reflection probe captures.
    public enum ReflectionProbeType
    {
        Cube = 0,
        Card = 1,
    }
}
