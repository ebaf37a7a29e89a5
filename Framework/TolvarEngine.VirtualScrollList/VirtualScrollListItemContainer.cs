using System;
using System.Collections.Generic;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // Owns the scrolled content: one RectTransform under the mask that carries the display
    // items of the attached records, the bounds of the whole list (Max*) and the extent of the
    // attached records. Every content move of the list ends in TranslateTo. Main thread only.
    public class VirtualScrollListItemContainer : DerudBehaviour, IVirtualScrollListItemContainer
    {
        float m_Bottom;
        List<IVirtualScrollItemMetaData> m_Attached;
        IVirtualScrollListConfig m_Config;
        RectTransform m_Content;
        IVirtualScrollItemMetaData m_FirstItem;
        IVirtualScrollListController m_Controller;
        IPositioningBehaviour m_Positioning;
        float m_Height;
        bool m_ExtentStale;
        bool m_SizeStale;
        IVirtualScrollItemMetaData m_LastItem;
        float m_Left;
        float m_Right;
        float m_Top;
        float m_Width;
        IClampBehaviour m_Clamp;

        public event Action BoundChanged;
        public event Action PositionChanged;
        public event Action StopMovingRequested;

        public float MaxTop { get; private set; }
        public float MaxBottom { get; private set; }
        public float MaxRight { get; private set; }
        public float MaxLeft { get; private set; }

        public virtual void Init(IVirtualScrollListConfig config)
        {
            m_Config = config;
            m_Controller = config.ScrollList<IVirtualScrollListController>();
            m_Positioning = config.GetBehaviour<IPositioningBehaviour>();
            m_Clamp = config.GetBehaviour<IClampBehaviour>();
            m_Attached = new List<IVirtualScrollItemMetaData>();
            GameObject content = new GameObject(VirtualScrollListTexts.ContentName, typeof(RectTransform));
            m_Content = (RectTransform)content.transform;
            m_Content.SetParent(config.MaskTransform, true);
            m_Content.localPosition = Vector3.zero;
            m_Content.localScale = Vector3.one;
            if (m_Positioning != null)
                m_Positioning.PositioningChanged += UpdateMaxBounds;
        }

        public RectTransform RectTransform { get { return m_Content; } }
        public IReadOnlyList<IVirtualScrollItemMetaData> Attached { get { return m_Attached; } }

        public Vector3 LocalPosition
        {
            get { return m_Content.localPosition; }
            set { m_Content.localPosition = value; }
        }

        public void AddChild(IVirtualScrollItemMetaData meta)
        {
            m_Attached.Add(meta);
            if (meta.Target != null)
                AddChild_Internal(meta);
            else
                meta.OnTargetSet += AddChild_Internal;
            InvalidateSize();
            InvalidateExtentItems();
        }

        protected virtual void AddChild_Internal(IVirtualScrollItemMetaData meta)
        {
            meta.OnTargetSet -= AddChild_Internal;
            if (meta.Target == null)
                return;
            meta.Target.SetParent(m_Content);
            meta.Target.UpdatePosition(meta.Position);
        }

        public void RemoveChild(IVirtualScrollItemMetaData meta)
        {
            meta.OnTargetSet -= AddChild_Internal;
            m_Attached.Remove(meta);
            InvalidateSize();
            InvalidateExtentItems();
        }

        public void Translate(Vector3 delta)
        {
            TranslateWithoutEvent(delta);
            PositionChanged.SafeInvokeExt();
        }

        public void TranslateWithoutEvent(Vector3 delta)
        {
            m_Content.Translate(delta, Space.Self);
            LocalPosition = m_Clamp.Clamp(LocalPosition);
        }

        public void TranslateTo(Vector3 position)
        {
            TranslateToWithoutEvent(position);
            PositionChanged.SafeInvokeExt();
        }

        public void TranslateToWithoutEvent(Vector3 position)
        {
            LocalPosition = m_Clamp.Clamp(position);
        }

        public void StopMoving() { StopMovingRequested.SafeInvokeExt(); }

        public void SetAnchorPoint(UGUIAnchorPointEnum preset)
        {
            m_Content.anchorMin = preset.Min();
            m_Content.anchorMax = preset.Max();
        }

        public void SetAnchorPoint(float minX, float minY, float maxX, float maxY)
        {
            m_Content.anchorMin = new Vector2(minX, minY);
            m_Content.anchorMax = new Vector2(maxX, maxY);
        }

        public float Top { get { return Extent(ref m_Top); } }
        public float Bottom { get { return Extent(ref m_Bottom); } }
        public float Left { get { return Extent(ref m_Left); } }
        public float Right { get { return Extent(ref m_Right); } }
        public float Height { get { return Extent(ref m_Height); } }
        public float Width { get { return Extent(ref m_Width); } }
        public float CurrentTop { get { return Top + LocalPosition.y; } }
        public float CurrentBottom { get { return Bottom + LocalPosition.y; } }
        public float CurrentRight { get { return Right + LocalPosition.x; } }
        public float CurrentLeft { get { return Left + LocalPosition.x; } }
        public float MaxHeight { get { return MaxTop - MaxBottom; } }
        public float MaxWidth { get { return MaxRight - MaxLeft; } }
        public Vector2 VirtualSize { get { return new Vector2(MaxWidth, MaxHeight); } }

        public IVirtualScrollItemMetaData FirstItem
        {
            get
            {
                if (m_ExtentStale)
                    FindExtentChildren();
                return m_FirstItem;
            }
        }

        public IVirtualScrollItemMetaData LastItem
        {
            get
            {
                if (m_ExtentStale)
                    FindExtentChildren();
                return m_LastItem;
            }
        }

        float Extent(ref float cached)
        {
            if (m_Attached == null || m_Attached.Count == 0)
                return 0f;
            if (m_SizeStale)
                RecalculateSize();
            return cached;
        }

        protected virtual void InvalidateSize() { m_SizeStale = true; }
        protected virtual void InvalidateExtentItems() { m_ExtentStale = true; }

        protected virtual void UpdateMaxBounds()
        {
            InvalidateSize();
            if (m_Controller.Count == 0)
            {
                SetMaxBounds(0f, 0f, 0f, 0f);
                return;
            }
            IVirtualScrollItemMetaData first = m_Controller[0];
            IVirtualScrollItemMetaData last = m_Controller[m_Controller.Count - 1];
            switch (m_Config.FillDirection)
            {
                case EFillDirection.TopToBottom:
                case EFillDirection.LeftToRight:
                    SetMaxBounds(first.Top, last.Bottom, first.Left, last.Right);
                    break;
                case EFillDirection.BottomToTop:
                case EFillDirection.RightToLeft:
                    SetMaxBounds(last.Top, first.Bottom, last.Left, first.Right);
                    break;
            }
        }

        protected virtual void SetMaxBounds(float top, float bottom, float left, float right)
        {
            if (top == MaxTop && bottom == MaxBottom && left == MaxLeft && right == MaxRight)
                return;
            MaxTop = top;
            MaxBottom = bottom;
            MaxLeft = left;
            MaxRight = right;
            BoundChanged.SafeInvokeExt();
        }

        protected virtual void RecalculateSize()
        {
            if (m_ExtentStale)
                FindExtentChildren();
            if (m_FirstItem == null || m_LastItem == null)
                return;
            m_Top = m_FirstItem.Top;
            m_Left = m_FirstItem.Left;
            m_Bottom = m_LastItem.Bottom;
            m_Right = m_LastItem.Right;
            m_Height = m_Top - m_Bottom;
            m_Width = m_Right - m_Left;
            m_SizeStale = false;
        }

        // Strict comparisons: the earliest record wins a tie.
        protected virtual void FindExtentChildren()
        {
            m_FirstItem = m_Attached.Count > 0 ? m_Attached[0] : null;
            m_LastItem = m_FirstItem;
            if (m_FirstItem != null)
            {
                for (int i = 1; i < m_Attached.Count; i++)
                {
                    IVirtualScrollItemMetaData record = m_Attached[i];
                    if (record.Index < m_FirstItem.Index)
                        m_FirstItem = record;
                    if (record.Index > m_LastItem.Index)
                        m_LastItem = record;
                }
            }
            m_ExtentStale = false;
        }

        protected new virtual void OnDestroy()
        {
            BoundChanged = null;
            PositionChanged = null;
            StopMovingRequested = null;
            if (m_Positioning != null && !Destroyed(m_Positioning))
                m_Positioning.PositioningChanged -= UpdateMaxBounds;
            m_LastItem = null;
            m_FirstItem = null;
            m_Clamp = null;
            m_Config = null;
            m_Content = null;
            m_Controller = null;
            m_Positioning = null;
            if (m_Attached != null)
            {
                for (int i = m_Attached.Count - 1; i >= 0; i--)
                {
                    IVirtualScrollItemMetaData record = m_Attached[i];
                    record.OnTargetSet -= AddChild_Internal;
                    record.Destroy();
                    m_Attached.RemoveAt(i);
                }
            }
            m_Attached = null;
            base.OnDestroy();
        }

        // A component counts by the engine's test (destroyed is gone), anything else by its
        // reference. The choice is made on the reference: the engine's test would send a
        // destroyed component to the plain one, which still finds it.
        internal static bool Destroyed(object part)
        {
            Component component = part as Component;
            return (object)component != null ? component == null : (object)part == null;
        }
    }
}
