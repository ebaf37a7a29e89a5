using VuzerAroved;

namespace AppUI
{
    // The list's record of one entry: where its view stands in the list's transform, its size
    // (only the extents are used) and its view while the entry is inside the window.
    public class ChildData
    {
        public Vector3 Position;
        public Bounds Bounds;
        public ScrollableRenderer Renderer;
        public DataModelScroll DataModel;

        public ChildData() { }

        public ChildData(Bounds bounds, ScrollableRenderer renderer, DataModelScroll dataModel)
            : this(bounds, renderer, dataModel, Vector3.zero) { }

        public ChildData(Bounds bounds, ScrollableRenderer renderer, DataModelScroll dataModel, Vector3 position)
        {
            Bounds = bounds;
            Renderer = renderer;
            DataModel = dataModel;
            Position = position;
        }
    }
}
