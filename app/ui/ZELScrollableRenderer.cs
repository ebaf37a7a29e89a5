using VuzerAroved;

namespace AppUI
{
    // A list view that knows the camera of the list that made it.
    public class ZELScrollableRenderer : ScrollableRenderer
    {
        public Camera m_ListCamera;
    }
}
