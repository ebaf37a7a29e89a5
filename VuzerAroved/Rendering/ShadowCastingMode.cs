namespace VuzerAroved.Rendering
{
    // How a renderer casts shadows; Off and On are what the old castShadows flag maps to.
    public enum ShadowCastingMode
    {
        Off = 0,
        On = 1,
        TwoSided = 2,
        ShadowsOnly = 3,
    }
}
