using System;
using VuzerAroved;

namespace AppUI
{
    // The app's drag-and-drop item: can move another transform than its own, hand all its drag
    // handling to another item, keeps the item it was cloned from, refuses entries of a drag
    // list before the list's first movable index, and tells its owner through three events.
    // Right-button drags are ignored throughout. Main thread only.
    public class DragAndDropItem : UIDragDropItem
    {
        const int RightButton = -2;
        const int NoDrag = int.MinValue;

        public Transform DragTarget;
        public UIDragDropItem ForwardItem;
        DragAndDropItem clonedFrom;

        public event Action DragStarted;
        public event Action<Vector3> DragMoved;
        public event Action DragStopped;

        public DragAndDropItem ClonedFrom
        {
            get { return clonedFrom; }
            set { if (clonedFrom != value) clonedFrom = value; }
        }

        public bool IsClone { get { return clonedFrom != null; } }

        static bool RightButtonDrag { get { return UICamera.currentTouchID == RightButton; } }

        public bool IsDragging { get { return touchID != NoDrag; } }

        // Whether a drag beginning now on this item would lift it: the drag areas beside it leave
        // the touch to it then, and scroll the list otherwise.
        public bool TakesDrag()
        {
            if (!enabled)
                return false;
            if (ForwardItem != null)
                return true;
            return IsDragging || (EntryMovable() && RestrictionAllows());
        }

        protected override void Start()
        {
            if (RightButtonDrag)
                return;
            base.Start();
            if (DragTarget != null)
                cachedTransform = DragTarget;
        }

        // Takes the place of the toolkit item's own drag start (the engine calls the most
        // derived method of a name).
        protected virtual void OnDragStart()
        {
            if (RightButtonDrag || !enabled || touchID != NoDrag)
                return;
            DragAndDropItem forward = ForwardItem as DragAndDropItem;
            if (ForwardItem != null)
            {
                if (forward != null)
                    forward.OnDragStart();
                else
                    ForwardItem.SendMessage("OnDragStart", SendMessageOptions.DontRequireReceiver);
                return;
            }
            if (!EntryMovable() || !RestrictionAllows())
                return;
            if (!cloneWhenDragged)
            {
                OnDragDropStart();
                return;
            }
            StartClone();
        }

        bool EntryMovable()
        {
            ScrollableRendererDrag renderer = GetComponent<ScrollableRendererDrag>();
            if (renderer == null || renderer.m_ScrollList == null)
                return true;
            int index = renderer.m_ScrollList.FindIndexInChildren(renderer.DataModel);
            if (index < 0 || index < renderer.m_ScrollList.FirstMovableIndex)
                return false;
            // On a view that also scrolls its list, only a selected entry is lifted: a swipe
            // over the others moves the list, as a child expects of a strip.
            return !HasDragArea(renderer) || renderer.IsSelected(renderer.DataModel);
        }

        static bool HasDragArea(ScrollableRenderer renderer)
        {
            foreach (UIDragScrollCamera area in renderer.UIDragCameras)
                if (area != null && area.enabled && area.draggableCamera != null)
                    return true;
            return false;
        }

        bool RestrictionAllows()
        {
            Vector2 delta = UICamera.currentTouch != null ? UICamera.currentTouch.totalDelta : Vector2.zero;
            switch (restriction)
            {
                case Restriction.Horizontal: return Mathf.Abs(delta.x) >= Mathf.Abs(delta.y);
                case Restriction.Vertical: return Mathf.Abs(delta.x) <= Mathf.Abs(delta.y);
                case Restriction.PressAndHold: return pressTime + pressAndHoldDelay <= RealTime.time;
                default: return true;
            }
        }

        // The copy drags instead of the item; it must not scroll the list.
        void StartClone()
        {
            GameObject clone = WidgetTools.AddChild(cachedTransform.parent.gameObject, gameObject);
            clone.transform.localPosition = cachedTransform.localPosition;
            clone.transform.localRotation = cachedTransform.localRotation;
            clone.transform.localScale = cachedTransform.localScale;
            UIButtonColor colour = clone.GetComponent<UIButtonColor>();
            UIButtonColor own = GetComponent<UIButtonColor>();
            if (colour != null && own != null)
                colour.defaultColor = own.defaultColor;
            if (UICamera.currentTouch != null)
                UICamera.currentTouch.dragged = clone;
            ScrollableRendererDrag renderer = clone.GetComponent<ScrollableRendererDrag>();
            if (renderer == null)
                return;
            foreach (UIDragScrollCamera area in clone.GetComponentsInChildren<UIDragScrollCamera>(true))
                Destroy(area);
            DragAndDropItem item = renderer.m_DragItem;
            if (item == null)
                return;
            item.ClonedFrom = this;
            item.Start();
            item.OnDragDropStart();
        }

        protected override void OnDragDropStart()
        {
            if (RightButtonDrag)
                return;
            touchID = UICamera.currentTouchID;
            DragAndDropItem forward = ForwardItem as DragAndDropItem;
            if (forward != null)
            {
                forward.OnDragDropStart();
                return;
            }
            base.OnDragDropStart();
            if (DragStarted != null)
                DragStarted();
        }

        protected override void OnDragDropMove(Vector3 delta)
        {
            if (RightButtonDrag)
                return;
            DragAndDropItem forward = ForwardItem as DragAndDropItem;
            if (forward != null)
            {
                forward.OnDragDropMove(delta);
                return;
            }
            base.OnDragDropMove(delta);
            if (DragMoved != null)
                DragMoved(delta);
        }

        // The listeners still see the dragged copy: the base release destroys a clone.
        protected override void OnDragDropRelease(GameObject surface)
        {
            if (RightButtonDrag)
                return;
            DragAndDropItem forward = ForwardItem as DragAndDropItem;
            if (forward != null)
            {
                forward.OnDragDropRelease(surface);
                return;
            }
            if (DragStopped != null)
                DragStopped();
            base.OnDragDropRelease(surface);
        }
    }
}
