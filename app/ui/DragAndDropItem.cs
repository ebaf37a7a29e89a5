using System;
using System.Reflection;
using VuzerAroved;

namespace AppUI
{
    // The app's drag-and-drop item: can move another transform than its own, hand all its drag
    // handling to another item, keeps the item it was cloned from, refuses entries of a drag
    // list before the list's first movable index, and tells its owner through three events.
    // Right-button drags are ignored throughout. On a view that also scrolls its list, the
    // restriction tells a lift from a swipe (the frame strip's entries lift after a press and
    // hold). Main thread only.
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

        // The toolkit item's drag operations are protected: a forward to an item of another kind
        // reaches its overrides through them.
        const BindingFlags Operation = BindingFlags.Instance | BindingFlags.NonPublic;
        static readonly MethodInfo ForwardStart = typeof(UIDragDropItem).GetMethod("OnDragDropStart", Operation);
        static readonly MethodInfo ForwardMove = typeof(UIDragDropItem).GetMethod("OnDragDropMove", Operation);
        static readonly MethodInfo ForwardRelease = typeof(UIDragDropItem).GetMethod("OnDragDropRelease", Operation);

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
            return index >= 0 && index >= renderer.m_ScrollList.FirstMovableIndex;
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

        // The copy drags instead of the item, placed where the item's own object is (not its drag
        // target); it must not scroll the list.
        void StartClone()
        {
            Transform placed = transform;
            GameObject clone = WidgetTools.AddChild(placed.parent != null ? placed.parent.gameObject : null, gameObject);
            clone.transform.localPosition = placed.localPosition;
            clone.transform.localRotation = placed.localRotation;
            clone.transform.localScale = placed.localScale;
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
            if (ForwardItem != null)
            {
                Forward(ForwardStart);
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
            if (ForwardItem != null)
            {
                Forward(ForwardMove, delta);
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
            if (ForwardItem != null)
            {
                Forward(ForwardRelease, surface);
                return;
            }
            if (DragStopped != null)
                DragStopped();
            base.OnDragDropRelease(surface);
        }

        // The forward item's own operation (its most derived override), whatever its kind; this
        // item does nothing itself.
        void Forward(MethodInfo operation, params object[] arguments)
        {
            operation.Invoke(ForwardItem, arguments);
        }
    }
}
