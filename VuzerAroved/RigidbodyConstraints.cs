namespace VuzerAroved
{
    // Freeze bits of a rigid body, passed to the engine unchanged: position bits on world axes,
    // rotation bits on the body's mass-frame axes.
    public enum RigidbodyConstraints
    {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126,
    }
}
