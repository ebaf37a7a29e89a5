namespace VuzerAroved
{
    // Where a wind zone blows: everywhere along its forward direction, or away from its position
    // within its radius.
    public enum WindZoneMode
    {
        Directional = 0,
        Spherical = 1,
    }
}
