namespace VuzerAroved.UI
{
    // Told when a stencil mask above it was enabled or disabled.
    public interface IMaskable
    {
        void RecalculateMasking();
    }
}
