namespace VuzerAroved
{
    // How a force argument is applied. The engine gives every other value (3, 4, negative, above
    // 5) the meaning of Force.
    public enum ForceMode
    {
        Force = 0,
        ForceImpulse = 1,
        ForceVelocityChange = 2,
        ForceAcceleration = 5,
    }
}
