namespace VuzerAroved
{
    // Which scale a system's particles follow.
    public enum ParticleSystemScalingMode
    {
        Hierarchy = 0,
        Local = 1,
        Shape = 2
    }
}
