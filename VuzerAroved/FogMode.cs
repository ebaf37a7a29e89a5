namespace VuzerAroved
{
    // How fog grows with distance.
    public enum FogMode
    {
        Linear = 1,
        Exponential = 2,
        ExponentialSquared = 3,
    }
}
