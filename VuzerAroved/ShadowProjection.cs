namespace VuzerAroved
{
    // How shadow cascades are fitted to the view. Crosses as a 32-bit integer.
    public enum ShadowProjection
    {
        CloseFit = 0,
        StableFit = 1,
    }
}
