namespace VuzerAroved
{
    // How a rigid body's shapes detect collisions: 0 discrete, 1 continuous against static shapes,
    // 2 continuous against moving ones as well. Passed to the engine unchanged.
    public enum CollisionDetectionMode
    {
        Discrete = 0,
        Continuous = 1,
        ContinuousDynamic = 2,
    }
}
