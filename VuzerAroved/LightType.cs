namespace VuzerAroved
{
    // The kind of a light; area lights only bake.
    public enum LightType
    {
        Spot = 0,
        Directional = 1,
        Point = 2,
        Area = 3,
    }
}
