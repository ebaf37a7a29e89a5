namespace VuzerAroved
{
    // Whether and how a light casts shadows.
    public enum LightShadows
    {
        None = 0,
        Hard = 1,
        Soft = 2,
    }
}
