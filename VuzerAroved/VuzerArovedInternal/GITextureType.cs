namespace VuzerArovedInternal
{
    // Which texture of a realtime GI system the debug overlay shows. The runtime builds only
    // Albedo, Emissive, Irradiance and Directionality; the others show nothing.
    public enum GITextureType
    {
        Charting = 0,
        Albedo = 1,
        Emissive = 2,
        Irradiance = 3,
        Directionality = 4,
        Baked = 5,
        BakedDirectional = 6,
        InputWorkspace = 7
    }
}
