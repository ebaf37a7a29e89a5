namespace VuzerAroved.UI
{
    // The stages of the rebuild pass, in the order they run.
    public enum CanvasUpdate
    {
        LayoutPrepare = 0,
        LayoutMain = 1,
        LayoutFinish = 2,
        GraphicMain = 3,
        GraphicLate = 4,
        MaxUpdateValue = 5
    }
}
