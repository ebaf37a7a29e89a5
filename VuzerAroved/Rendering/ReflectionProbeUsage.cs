namespace VuzerAroved.Rendering
{
    // How a renderer takes reflections from the probes around it; the engine's values.
    public enum ReflectionProbeUsage
    {
        Off = 0,
        BlendProbes = 1,
        BlendProbesAndSkybox = 2,
        Simple = 3,
    }
}
