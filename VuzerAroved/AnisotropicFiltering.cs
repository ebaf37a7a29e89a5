namespace VuzerAroved
{
    // The global anisotropic filtering mode of textures.
    public enum AnisotropicFiltering
    {
        Disable = 0,
        Enable = 1,
        ForceEnable = 2,
    }
}
