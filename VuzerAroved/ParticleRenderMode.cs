namespace VuzerAroved
{
    // How a legacy particle renderer draws each particle; stored as given, and a value outside
    // these draws nothing.
    public enum ParticleRenderMode
    {
        Billboard = 0,
        Stretch = 3,
        SortedBillboard = 2,
        HorizontalBillboard = 4,
        VerticalBillboard = 5
    }
}
