using System;
using TolvarEngine.Extension;
using VuzerAroved;
using VuzerAroved.EventSystems;

namespace TolvarEngine
{
    // Receives the drag and pointer events of a whole list (from every relay on the list's
    // objects and on draggable entries) and raises them again; subclasses move the content
    // through the scroll behaviour. Main thread only.
    public abstract class AbstractDragBehaviour : DerudBehaviour, IDragBehaviour
    {
        protected IVirtualScrollListConfig m_Config;
        protected IVirtualScrollListController m_ListController;
        protected IScrollBehaviour m_ScrollBehaviour;
        protected IVirtualScrollListItemContainer m_ItemContainer;
        protected IVirtualScrollerController m_Scroller;
        protected IPositioningBehaviour m_Positioning;

        public event Action<PointerEventData> DragBegin;
        public event Action<PointerEventData> Drag;
        public event Action<PointerEventData> DragEnd;
        public event Action<PointerEventData> PointerDown;
        public event Action<PointerEventData> PointerUp;
        public event Action<PointerEventData> PointerEnter;
        public event Action<PointerEventData> PointerExit;
        public event Action<bool> IsMovingChanged;

        public bool IsMoving { get; private set; }
        bool m_Enabled;
        bool m_IsDragging;

        public virtual bool Enabled { get { return m_Enabled; } set { m_Enabled = value; } }
        public virtual bool IsDragging { get { return m_IsDragging; } protected set { m_IsDragging = value; } }

        public virtual void Init(IVirtualScrollListConfig config)
        {
            m_Config = config;
            m_ListController = config.ScrollList<IVirtualScrollListController>();
            m_ScrollBehaviour = config.GetBehaviour<IScrollBehaviour>();
            m_ItemContainer = config.ItemContainer<IVirtualScrollListItemContainer>();
            m_Scroller = config.Scroller<IVirtualScrollerController>();
            m_Positioning = config.GetBehaviour<IPositioningBehaviour>();
            m_ListController.RendererInstanciated += RendererInstanciated;
            // The active relays only: the objects of the list that carry one now.
            foreach (VirtualScrollDragInput input in config.gameObject.GetComponentsInChildren<VirtualScrollDragInput>())
                Subscribe(input);
            Enabled = true;
        }

        void Subscribe(VirtualScrollDragInput input)
        {
            Unsubscribe(input);
            input.BeginDrag += OnDragBegin;
            input.Drag += OnDrag;
            input.EndDrag += OnEndDrag;
            input.PointerDown += OnPointerDown;
            input.PointerUp += OnPointerUp;
            input.PointerEnter += OnPointerEnter;
            input.PointerExit += OnPointerExit;
        }

        void Unsubscribe(VirtualScrollDragInput input)
        {
            input.BeginDrag -= OnDragBegin;
            input.Drag -= OnDrag;
            input.EndDrag -= OnEndDrag;
            input.PointerDown -= OnPointerDown;
            input.PointerUp -= OnPointerUp;
            input.PointerEnter -= OnPointerEnter;
            input.PointerExit -= OnPointerExit;
        }

        // A display object made from an entry prefab: drags on it drive the list only when its
        // item is draggable; a reused object of a non-draggable entry loses its relay.
        protected virtual void RendererInstanciated(GameObject go)
        {
            VirtualScrollDragInput input = go.GetComponent<VirtualScrollDragInput>();
            IVirtualScrollItem item = go.GetComponent(typeof(IVirtualScrollItem)) as IVirtualScrollItem;
            if (item == null)
                return;
            if (item.IsDraggable)
            {
                if (input == null)
                    input = go.AddComponent<VirtualScrollDragInput>();
                Subscribe(input);
            }
            else if (input != null)
            {
                Unsubscribe(input);
            }
        }

        protected virtual void OnDragBegin(PointerEventData e) { DispatchDragBegins(e); }
        protected virtual void OnDrag(PointerEventData e) { DispatchDragEvent(e); }
        protected virtual void OnEndDrag(PointerEventData e) { DispatchDragEnd(e); }

        protected virtual void OnPointerDown(PointerEventData e)
        {
            m_ItemContainer.StopMoving();
            DispatchPointerDown(e);
        }

        protected virtual void OnPointerUp(PointerEventData e) { DispatchPointerUp(e); }
        protected virtual void OnPointerEnter(PointerEventData e) { DispatchPointerEnter(e); }
        protected virtual void OnPointerExit(PointerEventData e) { DispatchPointerExit(e); }

        protected void DispatchDragBegins(PointerEventData e) { DragBegin.SafeInvokeExt(e); }
        protected void DispatchDragEvent(PointerEventData e) { Drag.SafeInvokeExt(e); }
        protected void DispatchDragEnd(PointerEventData e) { DragEnd.SafeInvokeExt(e); }
        protected void DispatchPointerDown(PointerEventData e) { PointerDown.SafeInvokeExt(e); }
        protected void DispatchPointerUp(PointerEventData e) { PointerUp.SafeInvokeExt(e); }
        protected void DispatchPointerEnter(PointerEventData e) { PointerEnter.SafeInvokeExt(e); }
        protected void DispatchPointerExit(PointerEventData e) { PointerExit.SafeInvokeExt(e); }

        protected void SetIsMoving_Internal(bool moving)
        {
            if (moving == IsMoving)
                return;
            IsMoving = moving;
            IsMovingChanged.SafeInvokeExt(moving);
        }

        // A drag delta that is not finite moves nothing and, in the momentum subclass, sets no
        // release velocity.
        protected static bool IsFinite(Vector2 v)
        {
            return AbstractVirtualScrollerController.IsFinite(v.x) && AbstractVirtualScrollerController.IsFinite(v.y);
        }

        // The drag delta in canvas units along the list's axis.
        protected Vector2 ScaledDelta(PointerEventData e)
        {
            Vector2 d = Vector2.Scale(e.delta, m_Config.ScrollMultiplier);
            return Vector2.Scale(d, m_Scroller.ScrollSpeedScaler);
        }

        protected void DragContent(PointerEventData e)
        {
            if (!IsDragging)
                m_ItemContainer.StopMoving();
            IsDragging = true;
            SetIsMoving_Internal(true);
            Vector2 d = ScaledDelta(e);
            m_ScrollBehaviour.ScrollTo(true, m_ItemContainer.LocalPosition + new Vector3(d.x, d.y, 0f));
        }

        protected new virtual void OnDestroy()
        {
            if (m_ListController != null && !VirtualScrollListItemContainer.Destroyed(m_ListController))
                m_ListController.RendererInstanciated -= RendererInstanciated;
            m_ListController = null;
            m_ScrollBehaviour = null;
            m_ItemContainer = null;
            m_Scroller = null;
            m_Positioning = null;
            DragBegin = null;
            Drag = null;
            DragEnd = null;
            PointerDown = null;
            PointerUp = null;
            PointerEnter = null;
            PointerExit = null;
            IsMovingChanged = null;
            // Every relay, inactive ones included: one switched off since the start would
            // otherwise keep calling this destroyed behaviour once switched on again. A
            // configuration destroyed first (with its object, or alone) has none to give.
            if (!VirtualScrollListItemContainer.Destroyed(m_Config) && m_Config.gameObject != null)
            {
                foreach (VirtualScrollDragInput input in m_Config.gameObject.GetComponentsInChildren<VirtualScrollDragInput>(true))
                    Unsubscribe(input);
            }
            m_Config = null;
            base.OnDestroy();
        }
    }

    // The content follows the finger and stops where the finger left it.
    public class DefaultDragBehaviour : AbstractDragBehaviour
    {
        protected override void OnDrag(PointerEventData e)
        {
            if (!Enabled || !IsFinite(e.delta))
                return;
            DragContent(e);
            DispatchDragEvent(e);
        }

        protected override void OnEndDrag(PointerEventData e)
        {
            IsDragging = false;
            SetIsMoving_Internal(false);
            DispatchDragEnd(e);
        }
    }

    // After release the content glides on with the last drag event's velocity and decelerates to
    // a stop at a point the clamp behaviour limits. The glide runs in the late update.
    public class MomentumDragBehaviour : AbstractDragBehaviour
    {
        protected IClampBehaviour m_ClampBehaviour;
        protected Vector2 m_ReleaseVelocity;
        protected DampVector2 m_Glide;
        [Tooltip(VirtualScrollListTexts.MomentumTooltip)]
        [SerializeField] protected float m_MomentumVelocity = 10f;
        [Tooltip(VirtualScrollListTexts.DecelerationTooltip)]
        [SerializeField] protected float m_Deceleration = 500f;
        protected Vector2 m_LastGlidePosition;
        protected float m_ContentDepth;
        bool m_OwnEnabled;

        public float MomentumVelocity { get { return m_MomentumVelocity; } set { m_MomentumVelocity = value; } }
        public float Deceleration { get { return m_Deceleration; } set { m_Deceleration = value; } }
        public Vector2 ReleaseVelocity { get { return m_ReleaseVelocity; } }
        public bool IsGliding { get { return m_Glide != null; } }

        // Writing it, whatever the value, also drops a running glide.
        public override bool Enabled
        {
            get { return m_OwnEnabled; }
            set
            {
                m_OwnEnabled = value;
                Reset();
            }
        }

        public override void Init(IVirtualScrollListConfig config)
        {
            base.Init(config);
            m_ClampBehaviour = config.GetBehaviour<IClampBehaviour>();
            m_ItemContainer.StopMovingRequested += Reset;
        }

        protected override void OnDrag(PointerEventData e)
        {
            if (!Enabled || !IsFinite(e.delta))
                return;
            DragContent(e);
            m_ReleaseVelocity = Vector2.Scale(e.delta, m_Scroller.ScrollSpeedScaler) * m_MomentumVelocity;
            DispatchDragEvent(e);
        }

        protected override void OnEndDrag(PointerEventData e)
        {
            IsDragging = false;
            m_Glide = StartGlide(Clamped);
            if (m_Glide == null)
                SetIsMoving_Internal(false);
            m_ReleaseVelocity = Vector2.zero;
            DispatchDragEnd(e);
        }

        // A deceleration that is not positive would put the glide's end at infinity (or behind
        // the finger): no glide starts.
        protected DampVector2 StartGlide(Func<Vector2, Vector2> endFunction)
        {
            if (!(m_Deceleration > 0f) || float.IsInfinity(m_Deceleration))
                return null;
            Vector3 p = m_ItemContainer.LocalPosition;
            return DampVector2.Start(m_ReleaseVelocity, new Vector2(m_Deceleration, m_Deceleration), Time.time, new Vector2(p.x, p.y), endFunction);
        }

        Vector2 Clamped(Vector2 q)
        {
            Vector3 c = m_ClampBehaviour.Clamp(new Vector3(q.x, q.y, 0f));
            return new Vector2(c.x, c.y);
        }

        protected virtual void LateUpdate()
        {
            if (m_Glide == null)
                return;
            Vector2 q;
            if (m_Glide.Update(Time.time, out q))
            {
                m_Glide = null;
                SetIsMoving_Internal(false);
            }
            m_LastGlidePosition = q;
            m_ContentDepth = m_ItemContainer.LocalPosition.z;
            m_ScrollBehaviour.ScrollTo(new Vector3(q.x, q.y, m_ContentDepth));
        }

        public void Reset()
        {
            m_ReleaseVelocity = Vector2.zero;
            m_Glide = null;
            SetIsMoving_Internal(false);
        }

        protected override void OnDestroy()
        {
            if (m_ItemContainer != null && !VirtualScrollListItemContainer.Destroyed(m_ItemContainer))
                m_ItemContainer.StopMovingRequested -= Reset;
            m_ClampBehaviour = null;
            m_Glide = null;
            base.OnDestroy();
        }
    }

    // The glide ends with an entry at the viewport's origin when the clamp limits allow it.
    public class CenterOnChildDragBehaviour : MomentumDragBehaviour
    {
        protected override void OnEndDrag(PointerEventData e)
        {
            m_Glide = StartGlide(ClampOnChild);
            if (m_Glide == null)
                SetIsMoving_Internal(false);
            IsDragging = false;
            DispatchDragEnd(e);
        }

        public Vector2 ClampOnChild(Vector2 q)
        {
            Vector2 t = -m_Positioning.ItemPositionCloserTo(q);
            Vector2 low = m_ClampBehaviour.LowClampBounds;
            Vector2 high = m_ClampBehaviour.HighClampBounds;
            for (int i = 0; i < 2; i++)
            {
                if (q[i] >= low[i] && t[i] >= low[i] && q[i] <= high[i] && t[i] <= high[i])
                    q[i] = t[i];
            }
            Vector3 c = m_ClampBehaviour.Clamp(new Vector3(q.x, q.y, 0f));
            return new Vector2(c.x, c.y);
        }
    }
}
