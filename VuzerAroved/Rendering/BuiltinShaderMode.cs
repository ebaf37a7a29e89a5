namespace VuzerAroved.Rendering
{
    // How a built-in shader slot is served, with the engine's numbers: switched off, the
    // built-in shader, or the slot's custom shader. The engine stores any value and tells only
    // Disabled apart.
    public enum BuiltinShaderMode
    {
        Disabled = 0,
        UseBuiltin = 1,
        UseCustom = 2,
    }
}
