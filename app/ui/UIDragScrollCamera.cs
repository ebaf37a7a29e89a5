using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // A drag area: forwards its widget's touch events to a list's draggable camera, so a drag
    // that begins on any entry scrolls the list.
    public class UIDragScrollCamera : DerudBehaviour
    {
        public UIDraggableScrollCamera draggableCamera;

        DragAndDropItem item;
        // Whether the drag item took the drag under way: decided when it began, so a restriction
        // that would let the item lift later (a press held long enough) does not stop a scroll
        // already running.
        bool itemTookDrag;

        bool Live { get { return enabled && gameObject.activeInHierarchy && draggableCamera != null; } }

        // A drag item on the same object lifting its entry keeps the touch: the list stays
        // where it is under the entry being moved.
        bool LeftToItem { get { return item != null && item.TakesDrag(); } }

        void Awake()
        {
            if (draggableCamera == null)
                draggableCamera = WidgetTools.FindInParents<UIDraggableScrollCamera>(gameObject);
            item = GetComponent<DragAndDropItem>();
        }

        void OnPress(bool isPressed)
        {
            if (isPressed)
                itemTookDrag = false;
            if (Live)
                draggableCamera.Press(isPressed);
        }

        void OnDrag(Vector2 delta) { if (Live && !itemTookDrag) draggableCamera.Drag(delta); }
        void OnScroll(float delta) { if (Live) draggableCamera.Scroll(delta); }

        // The rest of the drag goes to the list's touch receiver instead of the entry it began on.
        void OnDragStart()
        {
            itemTookDrag = LeftToItem;
            if (!Live || itemTookDrag || draggableCamera.ScrollRef == null || draggableCamera.ScrollRef.m_TouchReceiver == null || UICamera.currentTouch == null)
                return;
            UIScrollList list = draggableCamera.ScrollRef;
            GameObject receiver = list.m_TouchReceiver.gameObject;
            UICamera.MouseOrTouch touch = UICamera.currentTouch;
            if (list.ViewPort != null)
                touch.pressedCam = list.ViewPort.sourceCamera;
            touch.last = receiver;
            touch.current = receiver;
            touch.pressed = receiver;
            touch.dragged = receiver;
        }
    }
}
