using System;
using System.Collections.Generic;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // A minimal base for list behaviours: it keeps the configuration.
    public abstract class AbstractScrolllistBehaviour : DerudBehaviour, IVirtualScrollListComponent
    {
        protected IVirtualScrollListConfig m_Config;

        public virtual void Init(IVirtualScrollListConfig config) { m_Config = config; }

        protected new virtual void OnDestroy()
        {
            m_Config = null;
            base.OnDestroy();
        }
    }

    // Lays the records out along the fill direction outward from the centre record, renumbers
    // them on every change, follows the content to know the centre entry, and shows the records
    // of the index window around it (hidden ones give their items back to the pools). Showing
    // and hiding waits for the next Update, so a fast scroll changes the visible set once per
    // frame. Main thread only.
    public class DefaultPositioningBehaviour : DerudBehaviour, IPositioningBehaviour
    {
        const float FarAway = float.MaxValue;

        protected IVirtualScrollListConfig m_Config;
        protected IVirtualScrollListController m_ListController;
        protected IVirtualScrollListItemContainer m_ItemContainer;
        protected IScrollBehaviour m_ScrollBehaviour;
        protected IVirtualScrollerController m_Scroller;
        protected VirtualScrollIndexBounds m_Window;
        protected VirtualScrollListIndex m_IndexRun;
        protected List<IVirtualScrollItemMetaData> m_Visible;

        public event Action PositioningChanged;
        public event Action<int, int> OnCenterIndexChanged;

        public VirtualScrollIndexBounds Window { get { return m_Window; } }
        public IList<IVirtualScrollItemMetaData> VisibleRecords { get { return m_Visible; } }

        public virtual void Init(IVirtualScrollListConfig config)
        {
            m_Config = config;
            m_ListController = config.ScrollList<IVirtualScrollListController>();
            m_ItemContainer = config.ItemContainer<IVirtualScrollListItemContainer>();
            m_ScrollBehaviour = config.GetBehaviour<IScrollBehaviour>();
            m_Scroller = config.Scroller<IVirtualScrollerController>();
            m_ListController.ItemAdded += Reposition;
            m_ListController.ItemRemoved += OnItemRemoved;
            m_ItemContainer.PositionChanged += OnItemContainerPositionChanged;
            m_Window = new VirtualScrollIndexBounds(config.MaxDisplayCount);
            m_Visible = new List<IVirtualScrollItemMetaData>();
            if (!FillDirections.IsKnown(config.FillDirection))
                VirtualScrollList.Logger.Error(string.Format(VirtualScrollListTexts.BadFillDirection, (int)config.FillDirection, config.gameObject));
        }

        protected int Count { get { return m_ListController.Count; } }
        protected float Spacing { get { return m_Config.PaddingBetweenItems; } }
        protected EFillDirection Direction { get { return m_Config.FillDirection; } }

        protected virtual void Update()
        {
            if (m_Window != null && m_Window.NeedUpdate)
                UpdateVirtualIndexes();
        }

        protected virtual void OnItemRemoved(IVirtualScrollItemMetaData record)
        {
            Reposition(record.Index, true, false);
            record.SizeChanged -= OnItemSizeChanged;
            if (m_Visible.Contains(record))
            {
                record.ChangeState(0);
                m_Visible.Remove(record);
            }
        }

        protected virtual void Reposition(IVirtualScrollItemMetaData record)
        {
            Reposition(record.Index);
            record.SizeChanged += OnItemSizeChanged;
        }

        protected virtual void OnItemSizeChanged(int index) { Reposition(index, false, true); }
        protected virtual void Reposition(int index) { Reposition(index, false, false); }

        protected virtual void Reposition(int index, bool removed, bool sizeChanged)
        {
            RefreshIndexing();
            EScrollTo anchor = m_Scroller.CurrentScrollAnchor;
            int n = Count;
            if (index >= n)
            {
                if (removed)
                    ResizeWindow();
                DispatchChangedEvent();
                Refresh(anchor);
                return;
            }
            if (index == 0 && n == 1 && !removed)
            {
                PositionFirstItem();
                // The scroll to the start edge usually reports the new centre through the
                // container's move; without a move (no scroll behaviour, or the content already
                // there) the centre would still be unknown, and the layout below would wrap
                // around and place the only record beside itself.
                UpdateMidIndex();
            }
            else if (m_Window.Mid == index && !removed)
            {
                // A record inserted at the centre takes the place of the one that was there.
                GetMetaData(index).Index = index;
                int k = sizeChanged ? index : Math.Min(m_Window.Mid + 1, n - 1);
                Vector2 place = GetMetaData(k).Position;
                GetMetaData(index).SetPosition(place.x, place.y);
            }
            for (int i = 0; i < n; i++)
                m_ListController[i].Index = i;
            if (FillDirections.IsKnown(Direction))
                LayOutAroundCentre(index, removed);
            ResizeWindow();
            DispatchChangedEvent();
            Refresh(anchor);
        }

        void LayOutAroundCentre(int index, bool removed)
        {
            int mid = m_Window.Mid;
            if (mid > index)
            {
                for (int j = removed ? mid - 2 : mid - 1; j >= 0; j--)
                    PositionItemFromNext(GetMetaData(j));
            }
            else if (mid < index)
            {
                for (int k = mid + 1; k <= m_IndexRun.Max; k++)
                    PositionItemFromPrevious(GetMetaData(k));
            }
            else
            {
                for (int j = mid - 1; j >= 0; j--)
                    PositionItemFromNext(GetMetaData(j));
                for (int k = mid + 1; k <= m_IndexRun.Max; k++)
                    PositionItemFromPrevious(GetMetaData(k));
            }
        }

        void ResizeWindow()
        {
            m_Window.SetMaxEnd(Count);
            RefreshIndexing();
            UpdateMidIndex();
        }

        protected virtual void OnItemContainerPositionChanged() { UpdateMidIndex(); }

        protected virtual void UpdateMidIndex()
        {
            Vector3 p = m_ItemContainer.LocalPosition;
            IVirtualScrollItemMetaData record = ItemCloserToPosition(new Vector2(p.x, p.y));
            m_Window.SetMid(record != null ? record.Index : 0);
        }

        protected virtual void UpdateVirtualIndexes()
        {
            if (m_Window.PreviousMid != m_Window.Mid)
                CenterIndexChanged();
            m_Window.Updated();
            m_Window.SetMaxEnd(Count);
            UpdateVisibleItems();
        }

        protected virtual void UpdateVisibleItems()
        {
            for (int i = m_Window.Begin; i < m_Window.End; i++)
            {
                IVirtualScrollItemMetaData record = GetMetaData(i);
                record.ChangeState(1);
                if (!m_Visible.Contains(record))
                    m_Visible.Add(record);
            }
            for (int i = m_Visible.Count - 1; i >= 0; i--)
            {
                IVirtualScrollItemMetaData record = m_Visible[i];
                if (m_Window.Contains(record.Index))
                    continue;
                record.ChangeState(0);
                m_Visible.RemoveAt(i);
            }
        }

        protected virtual void CenterIndexChanged() { OnCenterIndexChanged.SafeInvokeExt(m_Window.PreviousMid, m_Window.Mid); }
        protected virtual void DispatchChangedEvent() { PositioningChanged.SafeInvokeExt(); }

        // Strictly nearer wins: on a tie the lower index stays the centre.
        public virtual IVirtualScrollItemMetaData ItemCloserToPosition(Vector2 position)
        {
            float best = FarAway;
            IVirtualScrollItemMetaData result = null;
            Vector3 target = new Vector3(position.x, position.y, 0f);
            int n = Count;
            for (int i = 0; i < n; i++)
            {
                IVirtualScrollItemMetaData record = GetMetaData(i);
                float d = ItemDistanceFromTarget(target, record.Position);
                if (d < best)
                {
                    best = d;
                    result = record;
                }
            }
            return result;
        }

        public virtual Vector2 ItemPositionCloserTo(Vector2 position)
        {
            IVirtualScrollItemMetaData record = ItemCloserToPosition(position);
            return record != null ? record.Position : Vector2.zero;
        }

        protected virtual void PositionFirstItem()
        {
            IVirtualScrollItemMetaData f = GetMetaData(0);
            switch (Direction)
            {
                case EFillDirection.TopToBottom: f.SetY(-f.HalfHeight); ScrollToEdge(EScrollTo.Top); break;
                case EFillDirection.BottomToTop: f.SetY(-f.HalfHeight); ScrollToEdge(EScrollTo.Bottom); break;
                case EFillDirection.LeftToRight: f.SetX(f.HalfWidth); ScrollToEdge(EScrollTo.Left); break;
                case EFillDirection.RightToLeft: f.SetX(-f.HalfWidth); ScrollToEdge(EScrollTo.Right); break;
            }
        }

        // The first record is placed whether or not a scroll behaviour is there to follow it, so
        // the records laid out from it have their place.
        void ScrollToEdge(EScrollTo edge)
        {
            if (m_ScrollBehaviour != null)
                m_ScrollBehaviour.ScrollTo(true, edge);
        }

        protected virtual void PositionItemFromNext(IVirtualScrollItemMetaData record)
        {
            PositionItemFromNext(record, GetNextMetaData(record.Index));
        }

        protected virtual void PositionItemFromPrevious(IVirtualScrollItemMetaData record)
        {
            PositionItemFromPrevious(record, GetPreviousMetaData(record.Index));
        }

        // An absent neighbour counts as an edge at 0.
        protected virtual void PositionItemFromNext(IVirtualScrollItemMetaData r, IVirtualScrollItemMetaData next)
        {
            float sp = Spacing;
            switch (Direction)
            {
                case EFillDirection.TopToBottom: r.SetY((next != null ? next.Top : 0f) + r.HalfHeight + sp); break;
                case EFillDirection.BottomToTop: r.SetY((next != null ? next.Bottom : 0f) - r.HalfHeight - sp); break;
                case EFillDirection.LeftToRight: r.SetX((next != null ? next.Left : 0f) - r.HalfWidth - sp); break;
                case EFillDirection.RightToLeft: r.SetX((next != null ? next.Right : 0f) + r.HalfWidth + sp); break;
            }
        }

        protected virtual void PositionItemFromPrevious(IVirtualScrollItemMetaData r, IVirtualScrollItemMetaData previous)
        {
            float sp = Spacing;
            switch (Direction)
            {
                case EFillDirection.TopToBottom: r.SetY((previous != null ? previous.Bottom : 0f) - r.HalfHeight - sp); break;
                case EFillDirection.BottomToTop: r.SetY((previous != null ? previous.Top : 0f) + r.HalfHeight + sp); break;
                case EFillDirection.LeftToRight: r.SetX((previous != null ? previous.Right : 0f) + r.HalfWidth + sp); break;
                case EFillDirection.RightToLeft: r.SetX((previous != null ? previous.Left : 0f) - r.HalfWidth - sp); break;
            }
        }

        protected virtual float ItemDistanceFromTarget(Vector3 target, Vector2 position)
        {
            if (FillDirections.IsVertical(Direction))
                return Math.Abs(target.y + position.y);
            if (FillDirections.IsHorizontal(Direction))
                return Math.Abs(target.x + position.x);
            return FarAway;
        }

        // A list resting against an edge stays against it when entries come and go.
        protected virtual void Refresh(EScrollTo anchor)
        {
            // A list of an unknown direction got no scroll behaviour: it lays out nothing.
            if (m_ScrollBehaviour == null)
                return;
            switch (anchor)
            {
                case EScrollTo.Top:
                case EScrollTo.Bottom:
                    if (FillDirections.IsVertical(Direction))
                        m_ScrollBehaviour.ScrollTo(true, anchor);
                    break;
                case EScrollTo.Left:
                case EScrollTo.Right:
                    if (FillDirections.IsHorizontal(Direction))
                        m_ScrollBehaviour.ScrollTo(true, anchor);
                    break;
                case EScrollTo.Custom:
                    m_ScrollBehaviour.ScrollTo(m_ItemContainer.LocalPosition);
                    break;
            }
        }

        // Indices outside 0..n-1 wrap around the run instead of failing.
        protected virtual IVirtualScrollItemMetaData GetMetaData(int i)
        {
            if (m_IndexRun == null)
                RefreshIndexing();
            int r = (i - m_IndexRun.Min) % (m_IndexRun.Max - m_IndexRun.Min + 1);
            return m_ListController[m_IndexRun.Min + m_IndexRun.OffsetIndex(r)];
        }

        // Both wrap like GetMetaData: the layout walks never ask past either end.
        protected virtual IVirtualScrollItemMetaData GetPreviousMetaData(int i) { return GetMetaData(i - 1); }
        protected virtual IVirtualScrollItemMetaData GetNextMetaData(int i) { return GetMetaData(i + 1); }

        protected virtual void RefreshIndexing()
        {
            if (m_IndexRun == null)
                m_IndexRun = new VirtualScrollListIndex(0, 0, 0);
            m_IndexRun.New(0, Count - 1, IndexingOffset);
        }

        public int BeginIndex { get { return m_Window.Begin; } }
        public int MidIndex { get { return m_Window.Mid; } }
        public int EndIndex { get { return m_Window.End; } }
        public virtual int IndexingOffset { get { return 0; } }

        protected new virtual void OnDestroy()
        {
            if (m_ListController != null && !VirtualScrollListItemContainer.Destroyed(m_ListController))
            {
                m_ListController.ItemAdded -= Reposition;
                m_ListController.ItemRemoved -= OnItemRemoved;
            }
            m_ListController = null;
            if (m_ItemContainer != null && !VirtualScrollListItemContainer.Destroyed(m_ItemContainer))
                m_ItemContainer.PositionChanged -= OnItemContainerPositionChanged;
            m_ItemContainer = null;
            m_Config = null;
            base.OnDestroy();
        }
    }
}
