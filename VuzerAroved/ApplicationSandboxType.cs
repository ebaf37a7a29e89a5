namespace VuzerAroved
{
    // Whether the application runs sandboxed; the platform layer's value passes unchanged.
    public enum ApplicationSandboxType
    {
        Unknown = 0,
        NotSandboxed = 1,
        Sandboxed = 2,
        SandboxBroken = 3,
    }
}
