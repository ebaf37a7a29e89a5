namespace VuzerAroved.Rendering
{
    // One probe that lights a renderer's reflections and its share of the mix; the engine writes
    // these straight into the list Renderer.GetClosestReflectionProbes is given.
    [UsedByNativeCode]
    public struct ReflectionProbeBlendInfo
    {
        public ReflectionProbe probe;
        public float weight;
    }
}
