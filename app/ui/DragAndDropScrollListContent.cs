using VuzerAroved;

namespace AppUI
{
    // A plain view for a drag-and-drop list: it knows its list and the list camera, but takes no
    // part in drags (its handlers do nothing) and has no toggle, so the list lays it out and
    // scrolls it as any other entry while its selection and reordering stay with the list.
    public class DragAndDropScrollListContent : ZELScrollableRenderer
    {
        [HideInInspector] public DragAndDropScrollList m_ScrollList;

        protected override void Start() { base.Start(); }

        protected override void OnDestroy() { base.OnDestroy(); }

        public void DragStarted() { }

        public void DragStopped() { }
    }
}
