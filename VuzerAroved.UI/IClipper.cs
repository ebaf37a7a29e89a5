namespace VuzerAroved.UI
{
    // A component that clips and culls the graphics below it once a frame.
    public interface IClipper
    {
        void PerformClipping();
    }
}
