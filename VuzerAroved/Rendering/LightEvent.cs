namespace VuzerAroved.Rendering
{
    // The points of a light's shadow rendering where its command buffers run.
    public enum LightEvent
    {
        BeforeShadowMap = 0,
        AfterShadowMap = 1,
        BeforeScreenspaceMask = 2,
        AfterScreenspaceMask = 3,
    }
}
