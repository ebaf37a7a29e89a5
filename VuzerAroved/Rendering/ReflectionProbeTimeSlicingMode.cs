namespace VuzerAroved.Rendering
{
    // How a realtime probe spreads one render over frames.
    public enum ReflectionProbeTimeSlicingMode
    {
        AllFacesAtOnce = 0,
        IndividualFaces = 1,
        NoTimeSlicing = 2,
    }
}
