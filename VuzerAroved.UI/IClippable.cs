using VuzerAroved;

namespace VuzerAroved.UI
{
    // A clip target of the rect masks.
    public interface IClippable
    {
        void RecalculateClipping();

        RectTransform rectTransform { get; }

        // The clip rect is in the space of the clipping mask's top-most canvas.
        void Cull(Rect clipRect, bool validRect);

        void SetClipRect(Rect value, bool validRect);
    }
}
