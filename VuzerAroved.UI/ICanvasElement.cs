using VuzerAroved;

namespace VuzerAroved.UI
{
    // Anything the rebuild pass can queue.
    public interface ICanvasElement
    {
        void Rebuild(CanvasUpdate executing);

        Transform transform { get; }

        void LayoutComplete();

        void GraphicUpdateComplete();

        bool IsDestroyed();
    }
}
