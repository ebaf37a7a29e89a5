namespace VuzerAroved
{
    // The lightmap modes of older scenes; the engine no longer reads them.
    public enum LightmapsModeLegacy
    {
        Single = 0,
        Dual = 1,
        Directional = 2,
    }
}
