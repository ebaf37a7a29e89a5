namespace VuzerAroved
{
    // The drawing order of a system's particles.
    public enum ParticleSystemSortMode
    {
        None = 0,
        Distance = 1,
        OldestInFront = 2,
        YoungestInFront = 3
    }
}
