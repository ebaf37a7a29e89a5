namespace VuzerAroved.Rendering
{
    // What a probe's render clears to.
    public enum ReflectionProbeClearFlags
    {
        Skybox = 1,
        SolidColor = 2,
    }
}
