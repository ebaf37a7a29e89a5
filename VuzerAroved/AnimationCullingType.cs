namespace VuzerAroved
{
    // Whether an Animation is advanced whatever its visibility, or only while a renderer below it is visible.
    public enum AnimationCullingType
    {
        AlwaysAnimate = 0,
        BasedOnRenderers = 1,
    }
}
