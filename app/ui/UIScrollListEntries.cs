using TolvarEngine;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace AppUI
{
    // Entry editing of a filled list: append, insert, remove and refresh one entry at a time,
    // keeping the list's invariants (views on exactly the window, at most the maximum of views
    // around the centre, QtyToDisplay = min(entries, maximum)). Each operation changes at most one
    // binding at each end of the window. Bad indices log an error and change nothing.
    public partial class UIScrollList
    {
        // A pool grows by one view per added entry until it has made the maximum.
        PoolData GrowPool(RData prefab)
        {
            PoolData pool;
            if (!pools.TryGetValue(prefab, out pool) || pool.CreatedCount < m_MaxDisplayCount)
                AddModelOnPool(prefab, 1);
            pools.TryGetValue(prefab, out pool);
            return pool;
        }

        protected ChildData NewChild(DataModelScroll model)
        {
            PoolData pool = GrowPool(model.Prefab);
            return new ChildData(pool != null ? pool.Bounds : new Bounds(), null, model);
        }

        public virtual void AddEntry(DataModelScroll model)
        {
            children.Add(NewChild(model));
            QtyToDisplay = children.Count;
            if (children.Count >= 2)
            {
                RefreshPosition();
                bool showLast = true;
                if (children.Count > m_MaxDisplayCount)
                {
                    if (children.Count - 1 - indexCenter > m_HalfWindow)
                    {
                        showLast = false;
                    }
                    else
                    {
                        RemoveItemInternal(IndexStart);
                        IndexStart += 1;
                    }
                }
                if (showLast)
                    AddItemInternal(GetIndexEnd(), GetModelIndexFromPool(GetIndexEnd()), false);
            }
            else
            {
                IndexStart = 0;
                RefreshPosition();
                SetAlignmentScroll();
                AddItemInternalInit(IndexStart, GetModelIndexFromPool(0));
            }
            CheckAutoFreezeDrag();
            SetScrollbars();
        }

        public virtual void InsertEntry(int index, DataModelScroll model)
        {
            if (index < 0)
            {
                Log.Error(string.Format(AppUiTexts.EntryIndexOutOfRange, name, index, children.Count), this);
                return;
            }
            if (index >= children.Count)
            {
                AddEntry(model);
                return;
            }
            ChildData child = NewChild(model);
            if (children[index].Renderer != null)
                InsertInsideWindow(index, child);
            else
                InsertOutsideWindow(index, child);
            RefreshPositionDisplay();
            CheckAutoFreezeDrag();
            SetScrollbars();
            ScrollTo(IndexCenter, 200f, null);
        }

        void Insert(int index, ChildData child)
        {
            children.Insert(index, child);
            QtyToDisplay = children.Count;
        }

        void InsertOutsideWindow(int index, ChildData child)
        {
            int start = IndexStart;
            Insert(index, child);
            if (index < start)
            {
                IndexStart += 1;
                indexCenter += 1;
            }
        }

        void InsertInsideWindow(int index, ChildData child)
        {
            int n = children.Count;
            int c = indexCenter;
            if (n < m_MaxDisplayCount)
            {
                Insert(index, child);
                if (c < index)
                {
                    AddItemInternal(index, GetModelIndexFromPool(index), false);
                }
                else
                {
                    AddItemInternal(index, GetModelIndexFromPool(index), true);
                    indexCenter += 1;
                }
            }
            else if (index < c)
            {
                InsertBeforeCentre(index, child);
            }
            else
            {
                InsertFromCentre(index, child, n, c);
            }
        }

        void InsertBeforeCentre(int index, ChildData child)
        {
            Insert(index, child);
            if (indexCenter == 0)
            {
                RemoveItemInternal(GetIndexEnd() + 1);
                AddItemInternal(index, GetModelIndexFromPool(index), true);
                return;
            }
            if (GetIndexCenter() - IndexStart < m_HalfWindow)
            {
                RemoveItemInternal(GetIndexEnd() + 1);
                AddItemInternal(index, GetModelIndexFromPool(index), true);
            }
            else
            {
                if (IndexStart < index)
                {
                    RemoveItemInternal(IndexStart);
                    AddItemInternal(index, GetModelIndexFromPool(index), true);
                }
                IndexStart += 1;
            }
            indexCenter += 1;
        }

        void InsertFromCentre(int index, ChildData child, int n, int c)
        {
            bool before = false;
            if (n == c + 1)
            {
                RemoveItemInternal(IndexStart);
                IndexStart += 1;
                indexCenter += 1;
                Insert(index, child);
            }
            else if (indexCenter != 0)
            {
                if (GetIndexEnd() - GetIndexCenter() >= m_HalfWindow)
                {
                    RemoveItemInternal(GetIndexEnd());
                    Insert(index, child);
                }
                else
                {
                    RemoveItemInternal(IndexStart);
                    Insert(index, child);
                    IndexStart += 1;
                }
            }
            else
            {
                Insert(index, child);
                RemoveItemInternal(GetIndexEnd() + 1);
                before = true;
            }
            AddItemInternal(index, GetModelIndexFromPool(index), before);
        }

        public virtual void RemoveEntry(object data) { RemoveEntry(FindIndexInChildren(data)); }

        public virtual void RemoveEntry(int index)
        {
            if (index < 0 || index >= children.Count)
            {
                Log.Error(string.Format(AppUiTexts.EntryIndexOutOfRange, name, index, children.Count), this);
                return;
            }
            if (children[index].Renderer != null)
                RemoveInsideWindow(index);
            else
                RemoveOutsideWindow(index);
            if (children.Count == 0)
                return;
            RefreshPositionDisplay();
            if (dragCamera != null)
                dragCamera.ConstrainToBounds(false);
            CheckAutoFreezeDrag();
            SetScrollbars();
        }

        void Remove(int index)
        {
            children.RemoveAt(index);
            qtyToDisplay = Mathf.Min(children.Count, m_MaxDisplayCount);
        }

        void RemoveOutsideWindow(int index)
        {
            int start = IndexStart;
            Remove(index);
            if (index < start)
            {
                IndexStart -= 1;
                indexCenter -= 1;
            }
        }

        void RemoveInsideWindow(int index)
        {
            RemoveItemInternal(index);
            if (children.Count - 1 < m_MaxDisplayCount)
            {
                if (indexCenter >= index && indexCenter > 0)
                    indexCenter -= 1;
                Remove(index);
                return;
            }
            int c = indexCenter;
            Remove(index);
            if (index < c)
            {
                if (indexCenter > 0)
                    indexCenter -= 1;
                if (IndexStart > 0)
                {
                    IndexStart -= 1;
                    AddItemInternal(IndexStart, GetModelIndexFromPool(IndexStart), true);
                    return;
                }
            }
            else if (children.Count - 1 < GetIndexEnd())
            {
                IndexStart -= 1;
                indexCenter -= 1;
                AddItemInternal(IndexStart, GetModelIndexFromPool(IndexStart), true);
                return;
            }
            int end = GetIndexEnd();
            AddItemInternal(end, GetModelIndexFromPool(end), false);
        }

        public virtual void RefreshEntry(int index, object data)
        {
            if (index < 0 || index >= children.Count)
            {
                Log.Error(string.Format(AppUiTexts.EntryIndexOutOfRange, name, index, children.Count), this);
                return;
            }
            children[index].DataModel.Data = data;
            if (index >= IndexStart && index <= GetIndexEnd() && children[index].Renderer != null)
                children[index].Renderer.DataModel = data;
        }
    }
}
