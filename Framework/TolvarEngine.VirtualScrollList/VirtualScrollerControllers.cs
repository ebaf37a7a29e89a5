using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine
{
    // The one path by which a list's content moves: clamp the target, move the container there,
    // re-derive the edge the content rests against. Keeps a scrollbar in step (subclasses).
    // Main thread only.
    public abstract class AbstractVirtualScrollerController : DerudBehaviour, IVirtualScrollerController
    {
        // A content within this distance of a viewport edge rests against it.
        const float AnchorThreshold = 0.001f;
        static Dictionary<EFillDirection, EScrollTo> s_DefaultAnchors;

        protected IVirtualScrollListConfig m_Config;
        protected IVirtualScrollListItemContainer m_ItemContainer;
        protected IMouseWheelController m_MouseWheelController;
        protected IClampBehaviour m_ClampBehaviour;
        protected Vector2 m_ScrollSpeedScaler;
        protected IScrollListViewport m_Viewport;
        protected IVirtualScrollListController m_ListController;

        public EScrollTo CurrentScrollAnchor { get; set; }
        public Vector2 ScrollSpeedScaler { get { return m_ScrollSpeedScaler; } }
        public virtual bool IsScrolling { get { return false; } }

        public virtual void Init(IVirtualScrollListConfig config)
        {
            m_Config = config;
            m_Viewport = config.ViewPort<IScrollListViewport>();
            m_ItemContainer = config.ItemContainer<IVirtualScrollListItemContainer>();
            m_ClampBehaviour = config.GetBehaviour<IClampBehaviour>();
            m_ListController = config.ScrollList<IVirtualScrollListController>();
            CurrentScrollAnchor = EScrollTo.Custom;
            m_ItemContainer.BoundChanged += ItemContainerOnBoundChanged;
            m_ItemContainer.PositionChanged += ItemContainerOnPositionChanged;
            if (config.UseMouseWheel)
            {
                m_MouseWheelController = config.MouseWheelController<IMouseWheelController>();
                if (m_MouseWheelController != null)
                    m_MouseWheelController.Scroll += MouseWheelControllerOnScroll;
            }
        }

        public float DistanceFromTop { get { return m_Viewport.Top - m_ItemContainer.CurrentTop; } }
        public float DistanceFromBottom { get { return m_ItemContainer.CurrentBottom - m_Viewport.Bottom; } }
        public float DistanceFromLeft { get { return m_ItemContainer.CurrentLeft - m_Viewport.Left; } }
        public float DistanceFromRight { get { return m_Viewport.Right - m_ItemContainer.CurrentRight; } }

        public void ScrollTo(EScrollTo anchor)
        {
            CurrentScrollAnchor = anchor;
            Vector3 target;
            switch (anchor)
            {
                case EScrollTo.Top: target = new Vector3(0f, m_Viewport.Top - m_ItemContainer.MaxTop, 0f); break;
                case EScrollTo.Bottom: target = new Vector3(0f, m_Viewport.Bottom + Math.Abs(m_ItemContainer.MaxBottom), 0f); break;
                case EScrollTo.Left: target = new Vector3(m_Viewport.Left - m_ItemContainer.MaxLeft, 0f, 0f); break;
                case EScrollTo.Right: target = new Vector3(m_Viewport.Right - m_ItemContainer.MaxRight, 0f, 0f); break;
                default: target = Vector3.zero; break;
            }
            ScrollTo_Internal(target);
        }

        public void ScrollTo(Vector3 position)
        {
            CurrentScrollAnchor = EScrollTo.Custom;
            ScrollTo_Internal(position);
        }

        protected virtual void ItemContainerOnBoundChanged()
        {
            ScrollTo(m_ItemContainer.LocalPosition);
        }

        protected abstract void ItemContainerOnPositionChanged();

        // A target that is not a finite point (a NaN from a caller's arithmetic) moves nothing:
        // written, it would leave the content where no clamp brings it back.
        protected virtual void ScrollTo_Internal(Vector3 position)
        {
            if (!IsFinite(position))
                return;
            Vector3 clamped = m_ClampBehaviour.Clamp(position);
            m_ItemContainer.TranslateTo(clamped);
            RefreshAnchors();
        }

        internal static bool IsFinite(Vector3 v)
        {
            return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
        }

        internal static bool IsFinite(float f)
        {
            return !float.IsNaN(f) && !float.IsInfinity(f);
        }

        // Later matches override earlier ones; none keeps the anchor as it is.
        protected virtual void RefreshAnchors()
        {
            if (m_ListController.Count == 0)
            {
                CurrentScrollAnchor = GetDefaultScrollAnchor();
                return;
            }
            if (Math.Abs(DistanceFromBottom) < AnchorThreshold)
                CurrentScrollAnchor = EScrollTo.Bottom;
            if (Math.Abs(DistanceFromRight) < AnchorThreshold)
                CurrentScrollAnchor = EScrollTo.Right;
            if (Math.Abs(DistanceFromTop) < AnchorThreshold)
                CurrentScrollAnchor = EScrollTo.Top;
            if (Math.Abs(DistanceFromLeft) < AnchorThreshold)
                CurrentScrollAnchor = EScrollTo.Left;
        }

        protected virtual void MouseWheelControllerOnScroll(Vector2 delta)
        {
            ScrollTo(m_ItemContainer.LocalPosition + new Vector3(delta.x, delta.y, 0f));
        }

        // A fill direction outside 0..3 has no start edge: the content is left as a free
        // position (the positioning behaviour reports the bad direction once).
        protected EScrollTo GetDefaultScrollAnchor()
        {
            if (s_DefaultAnchors == null)
            {
                s_DefaultAnchors = new Dictionary<EFillDirection, EScrollTo>
                {
                    { EFillDirection.TopToBottom, EScrollTo.Top },
                    { EFillDirection.BottomToTop, EScrollTo.Bottom },
                    { EFillDirection.LeftToRight, EScrollTo.Left },
                    { EFillDirection.RightToLeft, EScrollTo.Right },
                };
            }
            EScrollTo anchor;
            return s_DefaultAnchors.TryGetValue(m_Config.FillDirection, out anchor) ? anchor : EScrollTo.Custom;
        }

        protected new virtual void OnDestroy()
        {
            if (m_ItemContainer != null && !VirtualScrollListItemContainer.Destroyed(m_ItemContainer))
            {
                m_ItemContainer.BoundChanged -= ItemContainerOnBoundChanged;
                m_ItemContainer.PositionChanged -= ItemContainerOnPositionChanged;
            }
            if (m_MouseWheelController != null && !VirtualScrollListItemContainer.Destroyed(m_MouseWheelController))
                m_MouseWheelController.Scroll -= MouseWheelControllerOnScroll;
            m_Viewport = null;
            m_ListController = null;
            m_Config = null;
            m_ItemContainer = null;
            m_MouseWheelController = null;
            m_ClampBehaviour = null;
            base.OnDestroy();
        }
    }

    // The scrollbar side both axis controllers share: the content length goes to the scrollbar
    // on every change of the list's bounds, the handle follows every move the user does not
    // make on the scrollbar itself.
    public abstract class ScrollbarVirtualScrollerController : AbstractVirtualScrollerController
    {
        protected IVirtualScrollbar m_Scrollbar;

        public override bool IsScrolling { get { return m_Scrollbar != null && m_Scrollbar.IsScrolling; } }

        // The list's length along the axis, and the handle value of the content's position.
        protected abstract float ContentLength { get; }
        protected abstract float HandleValue { get; }

        // Without a scrollbar a change of bounds does not re-clamp the content either.
        protected override void ItemContainerOnBoundChanged()
        {
            if (m_Scrollbar == null)
                return;
            m_Scrollbar.SetContentSize(ContentLength);
            base.ItemContainerOnBoundChanged();
        }

        protected override void ItemContainerOnPositionChanged() { UpdateScrollbarHandle(); }

        public void UpdateScrollbarHandle()
        {
            if (m_Scrollbar == null || IsScrolling)
                return;
            UpdateScrollbarHandle(HandleValue);
        }

        public void UpdateScrollbarHandle(float value)
        {
            if (m_Scrollbar != null && !IsScrolling)
                m_Scrollbar.SetHandleValue(value);
        }

        protected override void OnDestroy()
        {
            m_Scrollbar = null;
            base.OnDestroy();
        }
    }

    public class VirtualScrollerControllerVertical : ScrollbarVirtualScrollerController
    {
        public override void Init(IVirtualScrollListConfig config)
        {
            base.Init(config);
            m_ScrollSpeedScaler = new Vector2(0f, config.ScrollSpeed);
            m_Scrollbar = config.Scrollbar<IVirtualScrollbar>();
        }

        protected override float ContentLength { get { return m_ItemContainer.MaxHeight; } }

        // 0 at the top edge, 1 at the bottom; a content shorter than the viewport gives 0.
        protected override float HandleValue
        {
            get
            {
                float start = m_Viewport.Top - m_ItemContainer.MaxTop;
                float range = m_ItemContainer.MaxHeight - m_Viewport.Height;
                return range > 0f ? Mathf.Clamp01((m_ItemContainer.LocalPosition.y - start) / range) : 0f;
            }
        }
    }

    public class VirtualScrollerControllerHorizontal : ScrollbarVirtualScrollerController
    {
        public override void Init(IVirtualScrollListConfig config)
        {
            base.Init(config);
            m_ScrollSpeedScaler = new Vector2(config.ScrollSpeed, 0f);
            m_Scrollbar = config.UseScrollbar ? config.Scrollbar<IVirtualScrollbar>() : null;
        }

        protected override float ContentLength { get { return m_ItemContainer.MaxWidth; } }

        // 0 at the left edge, 1 at the right.
        protected override float HandleValue
        {
            get
            {
                float start = m_Viewport.Left - m_ItemContainer.MaxLeft;
                float range = m_ItemContainer.MaxWidth - m_Viewport.Width;
                return range > 0f ? Mathf.Clamp01((start - m_ItemContainer.LocalPosition.x) / range) : 0f;
            }
        }
    }
}
