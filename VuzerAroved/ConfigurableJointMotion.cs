namespace VuzerAroved
{
    // How one axis of a configurable joint may move; passed to the physics engine as it is.
    public enum ConfigurableJointMotion
    {
        Locked = 0,
        Limited = 1,
        Free = 2,
    }
}
