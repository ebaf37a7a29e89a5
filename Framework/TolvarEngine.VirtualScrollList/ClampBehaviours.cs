using System;
using VuzerAroved;
using VuzerAroved.EventSystems;

namespace TolvarEngine
{
    // Decides how far a list's content may go; every move passes through Clamp. The hard limits
    // keep a content larger than the viewport over the whole viewport, and a smaller one inside
    // it. x and y are clamped, z passes. Main thread only.
    public abstract class AbstractClampBehaviour : DerudBehaviour, IClampBehaviour
    {
        protected IVirtualScrollListConfig m_Config;
        [Tooltip(VirtualScrollListTexts.LockXTooltip)]
        [SerializeField] protected bool m_LockX;
        [Tooltip(VirtualScrollListTexts.LockYTooltip)]
        [SerializeField] protected bool m_LockY;
        protected IVirtualScrollListItemContainer m_ItemContainer;
        protected IScrollBehaviour m_ScrollBehaviour;
        protected IScrollListViewport m_Viewport;

        public bool LockX { get { return m_LockX; } set { m_LockX = value; } }
        public bool LockY { get { return m_LockY; } set { m_LockY = value; } }

        public virtual void Init(IVirtualScrollListConfig config)
        {
            m_Config = config;
            m_ItemContainer = config.ItemContainer<IVirtualScrollListItemContainer>();
            m_ScrollBehaviour = config.GetBehaviour<IScrollBehaviour>();
            m_Viewport = config.ViewPort<IScrollListViewport>();
        }

        public virtual Vector2 LowClampBounds { get { return new Vector2(float.NegativeInfinity, float.NegativeInfinity); } }
        public virtual Vector2 HighClampBounds { get { return new Vector2(float.PositiveInfinity, float.PositiveInfinity); } }

        public virtual Vector3 Clamp(Vector3 position) { return Clamp_Internal(position); }

        protected virtual Vector3 Clamp_Internal(Vector3 p)
        {
            return new Vector3(ClampHorizontal(p.x), ClampVertical(p.y), p.z);
        }

        protected virtual float ClampHorizontal(float x)
        {
            if (m_LockX)
                return x;
            float leftLimit = m_Viewport.Left - m_ItemContainer.MaxLeft;
            float rightLimit = m_Viewport.Right - m_ItemContainer.MaxRight;
            if (m_Viewport.Width > m_ItemContainer.MaxWidth)
                return Mathf.Clamp(x, leftLimit, rightLimit);
            x = Math.Min(x, leftLimit);
            return Math.Max(x, rightLimit);
        }

        protected virtual float ClampVertical(float y)
        {
            if (m_LockY)
                return y;
            float topLimit = m_Viewport.Top - m_ItemContainer.MaxTop;
            float bottomLimit = m_Viewport.Bottom - m_ItemContainer.MaxBottom;
            if (m_Viewport.Height > m_ItemContainer.MaxHeight)
                return Mathf.Clamp(y, bottomLimit, topLimit);
            y = Math.Max(y, topLimit);
            return Math.Min(y, bottomLimit);
        }

        public virtual bool ClampIfRequired(ref Vector3 position)
        {
            return Clamp(position) != position;
        }

        protected new virtual void OnDestroy()
        {
            m_ItemContainer = null;
            m_ScrollBehaviour = null;
            m_Viewport = null;
            m_Config = null;
            base.OnDestroy();
        }
    }

    public class FixedBoundsClampBehaviour : AbstractClampBehaviour
    {
    }

    // Accepts every position.
    public class DisabledClampingBehaviour : AbstractClampBehaviour
    {
        public override void Init(IVirtualScrollListConfig config) { }
        public override Vector3 Clamp(Vector3 position) { return position; }
    }

    // A looping list has no ends: hard limits only while it is too short to loop.
    public class InfiniteListClampBehaviour : AbstractClampBehaviour
    {
        IVirtualScrollListController m_ListController;

        public override void Init(IVirtualScrollListConfig config)
        {
            base.Init(config);
            m_ListController = config.ScrollList<IVirtualScrollListController>();
        }

        public override Vector3 Clamp(Vector3 position)
        {
            return m_ListController.Count < m_Config.MaxDisplayCount ? Clamp_Internal(position) : position;
        }

        protected override void OnDestroy()
        {
            m_ListController = null;
            base.OnDestroy();
        }
    }

    // While the user moves the list the content may pass the hard limits by a share of the
    // viewport; once left alone (after the drag's glide ends, or after a wheel step) it glides
    // back inside at m_ScrollBackVelocity, in the late update.
    public class ElasticBoundsClampBehaviour : AbstractClampBehaviour
    {
        [Tooltip(VirtualScrollListTexts.ToleranceTooltip)]
        [SerializeField] protected float m_Tolerance;
        [Tooltip(VirtualScrollListTexts.ScrollBackTooltip)]
        [SerializeField] protected Vector2 m_ScrollBackVelocity;
        protected IDragBehaviour m_DragBehaviour;
        protected IVirtualScrollbar m_Scrollbar;
        protected IMouseWheelController m_MouseWheel;
        protected DampVector2 m_SnapBack;

        public float Tolerance { get { return m_Tolerance; } set { m_Tolerance = value; } }
        public Vector2 ScrollBackVelocity { get { return m_ScrollBackVelocity; } set { m_ScrollBackVelocity = value; } }
        public bool IsSnappingBack { get { return m_SnapBack != null; } }

        public override void Init(IVirtualScrollListConfig config)
        {
            base.Init(config);
            m_DragBehaviour = config.GetBehaviour<IDragBehaviour>();
            m_Scrollbar = config.Scrollbar<IVirtualScrollbar>();
            m_MouseWheel = config.MouseWheelController<IMouseWheelController>();
            m_ItemContainer.StopMovingRequested += Reset;
            m_DragBehaviour.DragEnd += OnDragEnd;
            if (m_MouseWheel != null)
                m_MouseWheel.PostScroll += OnMouseWheelScroll;
            m_ScrollBackVelocity = new Vector2(Math.Abs(m_ScrollBackVelocity.x), Math.Abs(m_ScrollBackVelocity.y));
        }

        public override Vector2 LowClampBounds
        {
            get
            {
                float x = m_LockX ? float.NegativeInfinity
                    : m_Viewport.Width > m_ItemContainer.MaxWidth ? m_Viewport.Left - m_ItemContainer.MaxLeft : m_Viewport.Right - m_ItemContainer.MaxRight;
                float y = m_LockY ? float.NegativeInfinity
                    : m_Viewport.Height > m_ItemContainer.MaxHeight ? m_Viewport.Bottom - m_ItemContainer.MaxBottom : m_Viewport.Top - m_ItemContainer.MaxTop;
                return new Vector2(x, y);
            }
        }

        public override Vector2 HighClampBounds
        {
            get
            {
                float x = m_LockX ? float.PositiveInfinity
                    : m_Viewport.Width > m_ItemContainer.MaxWidth ? m_Viewport.Right - m_ItemContainer.MaxRight : m_Viewport.Left - m_ItemContainer.MaxLeft;
                float y = m_LockY ? float.PositiveInfinity
                    : m_Viewport.Height > m_ItemContainer.MaxHeight ? m_Viewport.Top - m_ItemContainer.MaxTop : m_Viewport.Bottom - m_ItemContainer.MaxBottom;
                return new Vector2(x, y);
            }
        }

        // The locks act through the infinite bounds.
        protected override float ClampHorizontal(float x) { return Mathf.Clamp(x, LowClampBounds.x, HighClampBounds.x); }
        protected override float ClampVertical(float y) { return Mathf.Clamp(y, LowClampBounds.y, HighClampBounds.y); }

        public override Vector3 Clamp(Vector3 position)
        {
            return ShouldClamp() ? position : Clamp_Internal(position, m_Tolerance);
        }

        // A list taller than its viewport that nobody moves is not clamped at all, so that the
        // snap-back glide runs unclamped; the vertical sizes decide for horizontal lists too.
        protected virtual bool ShouldClamp()
        {
            if (m_DragBehaviour.IsMoving)
                return false;
            if (IsScrolling())
                return false;
            return m_ItemContainer.MaxHeight > m_Viewport.Height;
        }

        // A scrollbar that is not held leaves the answer to the wheel: a list with both keeps
        // its elastic limits while a wheel step moves it.
        protected virtual bool IsScrolling()
        {
            if (m_Scrollbar != null && m_Scrollbar.IsScrolling)
                return true;
            if (m_MouseWheel != null)
                return m_MouseWheel.IsScrolling;
            return false;
        }

        protected virtual Vector3 Clamp_Internal(Vector3 p, float k)
        {
            if (!m_LockY)
            {
                if (m_Viewport.Height > m_ItemContainer.MaxHeight)
                {
                    p.y = ClampVertical(p.y);
                }
                else
                {
                    p.y = Math.Max(p.y, m_Viewport.Top - m_ItemContainer.MaxTop - m_Viewport.Height * k);
                    p.y = Math.Min(p.y, m_Viewport.Bottom - m_ItemContainer.MaxBottom + m_Viewport.Height * k);
                }
            }
            if (!m_LockX)
            {
                if (m_Viewport.Width > m_ItemContainer.MaxWidth)
                {
                    p.x = ClampHorizontal(p.x);
                }
                else
                {
                    p.x = Math.Min(p.x, m_Viewport.Left - m_ItemContainer.MaxLeft + m_Viewport.Width * k);
                    p.x = Math.Max(p.x, m_Viewport.Right - m_ItemContainer.MaxRight - m_Viewport.Width * k);
                }
            }
            return p;
        }

        public override bool ClampIfRequired(ref Vector3 position)
        {
            return Clamp_Internal(position) != position;
        }

        public virtual bool ClampIfRequired(float tolerance, ref Vector3 position)
        {
            return Clamp_Internal(position, tolerance) != position;
        }

        protected virtual void OnDragEnd(PointerEventData e) { DragBehaviourOnReleased(); }
        protected virtual void OnMouseWheelScroll() { DragBehaviourOnReleased(); }

        protected virtual void DragBehaviourOnReleased()
        {
            m_DragBehaviour.IsMovingChanged -= OnIsMovingChanged;
            if (m_DragBehaviour.IsMoving)
                m_DragBehaviour.IsMovingChanged += OnIsMovingChanged;
            else
                PullBack();
        }

        void OnIsMovingChanged(bool moving)
        {
            m_DragBehaviour.IsMovingChanged -= OnIsMovingChanged;
            PullBack();
        }

        // The glide ends exactly on the hard limit, after 2·distance/speed seconds per axis.
        protected virtual void PullBack()
        {
            Vector3 cur = m_ItemContainer.LocalPosition;
            Vector3 target = Clamp_Internal(cur);
            float vx = target.x >= cur.x ? Math.Abs(m_ScrollBackVelocity.x) : -Math.Abs(m_ScrollBackVelocity.x);
            float vy = target.y > cur.y ? Math.Abs(m_ScrollBackVelocity.y) : -Math.Abs(m_ScrollBackVelocity.y);
            if (target != cur)
                m_SnapBack = DampVector2.Start(new Vector2(vx, vy), Time.time, new Vector2(cur.x, cur.y), new Vector2(target.x, target.y));
        }

        protected virtual void LateUpdate()
        {
            if (m_SnapBack == null)
                return;
            Vector2 q;
            if (m_SnapBack.Update(Time.time, out q))
                m_SnapBack = null;
            Vector3 pos = new Vector3(q.x, q.y, m_ItemContainer.LocalPosition.z);
            if (ClampIfRequired(m_Tolerance, ref pos))
                m_SnapBack = null;
            m_ScrollBehaviour.ScrollTo(true, pos);
        }

        public void Reset() { m_SnapBack = null; }

        protected override void OnDestroy()
        {
            if (m_ItemContainer != null && !VirtualScrollListItemContainer.Destroyed(m_ItemContainer))
                m_ItemContainer.StopMovingRequested -= Reset;
            if (m_DragBehaviour != null && !VirtualScrollListItemContainer.Destroyed(m_DragBehaviour))
            {
                m_DragBehaviour.DragEnd -= OnDragEnd;
                m_DragBehaviour.IsMovingChanged -= OnIsMovingChanged;
            }
            if (m_MouseWheel != null && !VirtualScrollListItemContainer.Destroyed(m_MouseWheel))
                m_MouseWheel.PostScroll -= OnMouseWheelScroll;
            m_DragBehaviour = null;
            m_Scrollbar = null;
            m_MouseWheel = null;
            m_SnapBack = null;
            base.OnDestroy();
        }
    }

    // Elastic, with hard limits widened so that the first and last entries can reach the
    // viewport's centre.
    public class CenterOnChildClampBehaviour : ElasticBoundsClampBehaviour
    {
        IVirtualScrollListController m_ListController;

        public override void Init(IVirtualScrollListConfig config)
        {
            base.Init(config);
            m_ListController = config.ScrollList<IVirtualScrollListController>();
        }

        protected override Vector3 Clamp_Internal(Vector3 p)
        {
            if (!m_LockX)
                p.x = ClampHorizontal(p.x);
            if (!m_LockY)
                p.y = ClampVertical(p.y);
            return p;
        }

        public override Vector2 LowClampBounds
        {
            get
            {
                float x = m_LockX ? float.NegativeInfinity
                    : m_Viewport.Width > m_ItemContainer.MaxWidth ? m_Viewport.Left - m_ItemContainer.MaxLeft : (m_Viewport.Right - m_ItemContainer.MaxRight) - ViewPortRightPadding;
                float y = m_LockY ? float.NegativeInfinity
                    : m_Viewport.Height > m_ItemContainer.MaxHeight ? m_Viewport.Bottom - m_ItemContainer.MaxBottom : (m_Viewport.Top - m_ItemContainer.MaxTop) - ViewPortTopPadding;
                return new Vector2(x, y);
            }
        }

        public override Vector2 HighClampBounds
        {
            get
            {
                float x = m_LockX ? float.PositiveInfinity
                    : m_Viewport.Width > m_ItemContainer.MaxWidth ? m_Viewport.Right - m_ItemContainer.MaxRight : (m_Viewport.Left - m_ItemContainer.MaxLeft) + ViewPortLeftPadding;
                float y = m_LockY ? float.PositiveInfinity
                    : m_Viewport.Height > m_ItemContainer.MaxHeight ? m_Viewport.Top - m_ItemContainer.MaxTop : (m_Viewport.Bottom - m_ItemContainer.MaxBottom) + ViewPortBottomPadding;
                return new Vector2(x, y);
            }
        }

        public float ViewPortLeftPadding { get { return LeadingPadding(m_Viewport.Width, 0); } }
        public float ViewPortTopPadding { get { return LeadingPadding(m_Viewport.Height, 1); } }
        public float ViewPortRightPadding { get { return TrailingPadding(m_Viewport.Width, 0); } }
        public float ViewPortBottomPadding { get { return TrailingPadding(m_Viewport.Height, 1); } }

        Vector2 SizeOf(int i) { return m_ListController[i].Size; }

        // The free space beside the first record centred in the viewport, less the centre-to-
        // centre steps of the following records while each fits.
        float LeadingPadding(float viewport, int axis)
        {
            int n = m_ListController.Count;
            if (n == 0)
                return 0f;
            float spacing = m_Config.PaddingBetweenItems;
            float pad = (viewport - SizeOf(0)[axis]) * 0.5f;
            for (int i = 1; i < n; i++)
            {
                float step = (SizeOf(i - 1)[axis] + SizeOf(i)[axis]) * 0.5f + spacing;
                if (step > pad)
                    break;
                pad -= step;
            }
            return pad;
        }

        // The pair of records 1 and 0 is never stepped over.
        float TrailingPadding(float viewport, int axis)
        {
            int n = m_ListController.Count;
            if (n == 0)
                return 0f;
            float spacing = m_Config.PaddingBetweenItems;
            float pad = (viewport - SizeOf(n - 1)[axis]) * 0.5f;
            if (n >= 3)
            {
                for (int i = n - 1; i >= 2; i--)
                {
                    float step = (SizeOf(i)[axis] + SizeOf(i - 1)[axis]) * 0.5f + spacing;
                    if (step > pad)
                        break;
                    pad -= step;
                }
            }
            return pad;
        }

        protected override void OnDestroy()
        {
            m_ListController = null;
            base.OnDestroy();
        }
    }
}
