namespace VuzerAroved
{
    // One level of a LODGroup: the renderers that draw it and the relative screen height at or
    // below which the next, coarser level takes over.
    [UsedByNativeCode]
    public struct LOD
    {
        public float screenRelativeTransitionHeight;
        public float fadeTransitionWidth;
        public Renderer[] renderers;

        public LOD(float screenRelativeTransitionHeight, Renderer[] renderers)
        {
            this.screenRelativeTransitionHeight = screenRelativeTransitionHeight;
            this.fadeTransitionWidth = 0f;
            this.renderers = renderers;
        }
    }
}
