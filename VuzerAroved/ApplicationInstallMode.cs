namespace VuzerAroved
{
    // How the application was installed; the platform layer's value passes unchanged.
    public enum ApplicationInstallMode
    {
        Unknown = 0,
        Store = 1,
        DeveloperBuild = 2,
        Adhoc = 3,
        Enterprise = 4,
        Editor = 5,
    }
}
