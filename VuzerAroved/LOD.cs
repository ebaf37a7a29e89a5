namespace VuzerAroved
{
    // One level of a LODGroup: the renderers that draw it and the relative screen height at or
    // below which the next, coarser level takes over.
    [UsedByNativeCode]
    public struct LOD
    {
        public float screenRelativeHeight;
        public float fadeTransitionWidth;
        public Renderer[] renderers;

        public LOD(float screenRelativeHeight, Renderer[] renderers)
        {
            this.screenRelativeHeight = screenRelativeHeight;
            this.fadeTransitionWidth = 0f;
            this.renderers = renderers;
        }
    }
}
