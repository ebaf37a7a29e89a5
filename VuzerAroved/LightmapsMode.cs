namespace VuzerAroved
{
    // Which directional lightmaps the scene has.
    public enum LightmapsMode
    {
        NonDirectional = 0,
        CombinedDirectional = 1,
        SeparateDirectional = 2,
    }
}
