using VuzerAroved;

namespace AppUI
{
    // A list view that knows the camera of the list that made it.
    public class ZELScrollableRenderer : ScrollableRenderer
    {
        public Camera m_ListCamera;

        // The widget's left and right edges follow the target's from now on, each at the offset
        // its anchor already holds; the widget takes its new width at once. A view does this in
        // its start, once the list has placed it: a saved row cannot name what it will be laid
        // against.
        public static void StretchSides(UIWidget widget, Transform target)
        {
            if (widget == null || target == null)
                return;
            widget.leftAnchor.target = target;
            widget.rightAnchor.target = target;
            widget.ResetAnchors();
            widget.UpdateAnchors();
        }
    }
}
