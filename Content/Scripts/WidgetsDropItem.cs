using VuzerAroved;

namespace DerudContent
{
    // A drag-and-drop item of the widgets scene that logs where it was dropped.
    public class WidgetsDropItem : UIDragDropItem
    {
        protected override void OnDragDropRelease(GameObject surface)
        {
            base.OnDragDropRelease(surface);
            Debug.Log("WidgetsDemo: " + name + " dropped on " + (surface != null ? surface.name : "nothing") +
                      ", now under " + transform.parent.name);
        }
    }
}
