namespace VuzerAroved
{
    // How a rigid body's transform moves between fixed steps. The engine keeps the mode in 8 bits.
    public enum RigidbodyInterpolation
    {
        None = 0,
        Interpolate = 1,
        Extrapolate = 2,
    }
}
