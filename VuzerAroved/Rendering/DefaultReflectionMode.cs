namespace VuzerAroved.Rendering
{
    // The reflection objects get outside every probe: the skybox's or a custom cube map.
    public enum DefaultReflectionMode
    {
        Skybox = 0,
        Custom = 1,
    }
}
