namespace VuzerAroved
{
    // How a cursor texture is drawn: by the platform, or by the engine (neither draws one here).
    public enum CursorMode
    {
        Auto = 0,
        ForceSoftware = 1,
    }
}
