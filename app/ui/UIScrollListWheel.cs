using System;
using System.Collections;
using System.Collections.Generic;
using VuzerAroved;

namespace AppUI
{
    // The pooled list made circular: in wheel mode every index is taken modulo the entry count
    // and the entries are laid out again around the centre, so the camera meets the wrapped
    // entries ahead of it and travels without limit. Wheel mode needs at least as many entries as
    // views; otherwise the list is the plain one. Main thread only.
    public class UIScrollListWheel : UIScrollList
    {
        public bool m_Wheel;
        protected int m_WheelFirst;
        protected int m_WheelLast;
        bool ignoreConstraint;

        public override bool IgnoreConstraint { get { return ignoreConstraint; } }

        public virtual bool ValidWheelCondition
        {
            get { return m_Wheel && Children.Count >= m_MaxDisplayCount && m_MaxDisplayCount > 0; }
        }

        // The non-negative remainder. An empty wheel has no ring: every index is 0 there instead
        // of a division by zero.
        public static int Mod(int a, int n)
        {
            if (n == 0)
                return 0;
            if (a >= 0)
                return a % n;
            int r = (-a) % n;
            return r == 0 ? 0 : n - r;
        }

        public int ModCount(int a) { return Mod(a, Children.Count); }

        int Wrap(int index) { return ValidWheelCondition ? ModCount(index) : index; }

        public override int IndexStart
        {
            get { return indexStart; }
            set { if (value != indexStart) SetIndexStart(ModCount(value)); }
        }

        public override void SetIndexCenter(int value) { indexCenter = Wrap(value); }

        public override int GetIndexEnd()
        {
            int end = base.GetIndexEnd();
            return ValidWheelCondition ? ModCount(end) : end;
        }

        // A wheel always has a middle view, and opens on entry 0.
        public override void InitScrollList(int startIndex, int scrollStrength, int maxDisplayCount, List<DataModelScroll> data, Action onEnd)
        {
            if (!m_Wheel)
            {
                base.InitScrollList(startIndex, scrollStrength, maxDisplayCount, data, onEnd);
                return;
            }
            base.InitScrollList(0, scrollStrength, maxDisplayCount % 2 == 0 ? maxDisplayCount + 1 : maxDisplayCount, data, onEnd);
        }

        public override void InitProgress()
        {
            if (ValidWheelCondition)
                fillRoutine = StartCoroutine(InitProgressiveWheel());
            else
                base.InitProgress();
        }

        public IEnumerator InitProgressiveWheel()
        {
            yield return null;
            if (Children.Count > 0)
            {
                int s = m_StartScrollStrength != 0f ? 0 : m_StartIndex;
                Children[s].Position = SetPosition(Children[s].Bounds);
                indexCenter = s;
                indexStart = ModCount(s - QtyToDisplay / 2);
                RefreshPosition();
                SetAlignmentScroll();
                AddItemInternalInit(s, GetModelIndexFromPool(s));
                for (int k = 0; k < QtyToDisplay; k++)
                {
                    int i = ModCount(IndexStart + k);
                    if (i != s)
                        AddItemInternal(i, GetModelIndexFromPool(i), false);
                    if ((k + 1) % m_InitBatchSize == 0)
                        yield return null;
                }
            }
            EndInitScroll();
            ignoreConstraint = ValidWheelCondition;
        }

        // Half of the ring before the centre entry, the rest after it.
        public override void RefreshPosition()
        {
            if (!ValidWheelCondition)
            {
                base.RefreshPosition();
                return;
            }
            int count = Children.Count;
            if (count < 2)
                return;
            int centre = indexCenter;
            m_WheelFirst = ModCount(centre - count / 2);
            for (int i = centre - 1; i >= centre - count / 2; i--)
                Children[ModCount(i)].Position = RepositionVariableSize(ModCount(i), true);
            m_WheelLast = centre;
            for (int d = centre + 1; ModCount(d) != m_WheelFirst; d++)
            {
                Children[ModCount(d)].Position = RepositionVariableSize(ModCount(d), false);
                m_WheelLast = d;
            }
            m_WheelLast = ModCount(m_WheelLast);
        }

        public override Vector3 RepositionVariableSize(int index, bool before)
        {
            if (!ValidWheelCondition)
                return base.RepositionVariableSize(index, before);
            return PlaceAgainst(Children[index], Children[ModCount(before ? index + 1 : index - 1)], before);
        }

        public override void RefreshPositionDisplay()
        {
            if (!ValidWheelCondition)
            {
                ignoreConstraint = false;
                base.RefreshPositionDisplay();
                return;
            }
            ignoreConstraint = true;
            RefreshPosition();
            for (int k = 0; k < QtyToDisplay && !m_Clearing; k++)
            {
                ChildData child = Children[ModCount(IndexStart + k)];
                if (child.Renderer != null)
                    child.Renderer.transform.localPosition = child.Position;
            }
        }

        // No stops at the ends: −1 from entry 0 and the count from the last; the centre's
        // setter wraps them.
        public override int GetUpdateModelCenter()
        {
            if (!ValidWheelCondition)
                return base.GetUpdateModelCenter();
            int i = indexCenter;
            Vector2 border = GetBorderPos(ModCount(i));
            float a = ScrollCoordinate(ScrolledTransform.localPosition);
            if (border.x > a)
            {
                while (true)
                {
                    int j = i - 1;
                    if (i <= 1 || a > GetBorderPos(ModCount(j)).x)
                        return j;
                    i = j;
                }
            }
            if (a <= border.y)
                return i;
            while (true)
            {
                i++;
                if (i >= Children.Count - 1 || a < GetBorderPos(ModCount(i)).y)
                    return i;
            }
        }

        public override void AddEndModel(int centre)
        {
            if (!ValidWheelCondition)
            {
                base.AddEndModel(centre);
                return;
            }
            if (GetIndexEnd() - centre >= m_HalfWindow)
                return;
            RemoveItemInternal(IndexStart);
            IndexStart += 1;
            int end = GetIndexEnd();
            AddItemInternal(end, GetModelIndexFromPool(end), false);
        }

        public override void AddBeginModel(int centre)
        {
            if (!ValidWheelCondition)
            {
                base.AddBeginModel(centre);
                return;
            }
            if (centre - IndexStart >= m_HalfWindow)
                return;
            RemoveItemInternal(GetIndexEnd());
            IndexStart -= 1;
            AddItemInternal(IndexStart, GetModelIndexFromPool(IndexStart), true);
        }

        public override void AddItemInternal(int index, ScrollableRenderer view, bool before) { base.AddItemInternal(Wrap(index), view, before); }
        public override void AddItemInternalInit(int index, ScrollableRenderer view) { base.AddItemInternalInit(Wrap(index), view); }
        public override void RemoveItemInternal(int index) { base.RemoveItemInternal(Wrap(index)); }
        public override ScrollableRenderer GetModelIndexFromPool(int index) { return base.GetModelIndexFromPool(Wrap(index)); }

        public override void ScrollTo(int index, float strength, SpringPosition.OnFinished onFinished)
        {
            if (!ValidWheelCondition)
            {
                base.ScrollTo(index, strength, onFinished);
                return;
            }
            if (CheckIndex(index) && ScrolledTransform != null)
                Spring(Children[index].Position, strength, onFinished);
        }

        // ---- entry editing on the ring ----

        // The ring of at least as many entries as views: the window is IndexStart and the
        // QtyToDisplay - 1 entries after it, wrapping past the last entry.
        bool InWindow(int index)
        {
            return Mod(index - IndexStart, Children.Count) < QtyToDisplay;
        }

        // After an edit the ring is laid out again around the centre entry, half of it before:
        // the window is centred on that entry as the fill centres it, so that it never runs
        // across the seam of the new layout. Exactly its entries keep or get a view; the views
        // that leave it go back to their pools first, so the ones that join it find them there.
        void Recentre()
        {
            indexCenter = ModCount(indexCenter);
            indexStart = ModCount(indexCenter - QtyToDisplay / 2);
            for (int i = 0; i < Children.Count; i++)
                if (Children[i].Renderer != null && !InWindow(i))
                    base.RemoveItemInternal(i);
            for (int k = 0; k < QtyToDisplay; k++)
            {
                int i = ModCount(IndexStart + k);
                if (Children[i].Renderer == null)
                    base.AddItemInternal(i, base.GetModelIndexFromPool(i), false);
            }
            RefreshPositionDisplay();
            CheckAutoFreezeDrag();
            SetScrollbars();
        }

        // A new last entry joins the ring between the last entry and entry 0.
        public override void AddEntry(DataModelScroll model)
        {
            if (!m_Wheel || Children.Count + 1 < m_MaxDisplayCount)
            {
                base.AddEntry(model);
                return;
            }
            Children.Add(NewChild(model));
            QtyToDisplay = Children.Count;
            Recentre();
        }

        // The entries after the removed one move one place back; the centre stays on its entry,
        // or on the next one when the centre itself goes.
        public override void RemoveEntry(int index)
        {
            int count = Children.Count;
            if (!m_Wheel || count - 1 < QtyToDisplay)
            {
                if (m_Wheel && count > 0 && index >= 0 && index < count)
                {
                    // The ring becomes too short for a wheel: laid out straight from entry 0
                    // first, its window from entry 0 too (it holds every entry).
                    indexStart = 0;
                    int centre = indexCenter;
                    indexCenter = 0;
                    RefreshPositionDisplay();
                    indexCenter = centre;
                }
                base.RemoveEntry(index);
                return;
            }
            if (index < 0 || index >= count)
            {
                Debug.LogError(string.Format(AppUiTexts.EntryIndexOutOfRange, name, index, count), this);
                return;
            }
            if (Children[index].Renderer != null)
                base.RemoveItemInternal(index);
            Children.RemoveAt(index);
            QtyToDisplay = Children.Count;
            if (index < indexCenter)
                indexCenter -= 1;
            Recentre();
        }

        // The new entry takes the place `index` and the entries from there on move one place
        // on; the centre stays on its entry. A ring of exactly as many entries as views is
        // edited the same way: one of its entries leaves the window.
        public override void InsertEntry(int index, DataModelScroll model)
        {
            if (!m_Wheel || !ValidWheelCondition)
            {
                base.InsertEntry(index, model);
                return;
            }
            if (index < 0)
            {
                Debug.LogError(string.Format(AppUiTexts.EntryIndexOutOfRange, name, index, Children.Count), this);
                return;
            }
            if (index >= Children.Count)
            {
                AddEntry(model);
                return;
            }
            if (!Pools.ContainsKey(model.Prefab))
                AddModelOnPool(model.Prefab, 1);
            PoolData pool;
            Pools.TryGetValue(model.Prefab, out pool);
            Children.Insert(index, new ChildData(pool != null ? pool.Bounds : new Bounds(), null, model));
            QtyToDisplay = Children.Count;
            if (index < indexCenter)
                indexCenter += 1;
            Recentre();
        }

        public override Vector2 GetSizeScroll()
        {
            if (!ValidWheelCondition)
                return base.GetSizeScroll();
            return SizeBetween(Children[m_WheelFirst], Children[m_WheelLast]);
        }
    }
}
