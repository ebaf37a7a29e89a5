namespace VuzerAroved.Rendering
{
    // The built-in shader slots of the graphics settings, with the engine's numbers.
    public enum BuiltinShaderType
    {
        DeferredShading = 0,
        DeferredReflections = 1,
        LegacyDeferredLighting = 2,
    }
}
