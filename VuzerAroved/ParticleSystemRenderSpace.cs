namespace VuzerAroved
{
    // What billboards face.
    public enum ParticleSystemRenderSpace
    {
        View = 0,
        World = 1,
        Local = 2
    }
}
