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
            if (m_Initializing || IsInited)
            {
                Debug.LogError(string.Format(AppUiTexts.ListAlreadyFilled, name), this);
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
                // Each view stands after its ring neighbour, but the farthest entry before the
                // centre stands before its own: when the window holds the whole ring, that
                // neighbour lies on the far side of the centre.
                for (int k = 0; k < QtyToDisplay; k++)
                {
                    int i = ModCount(IndexStart + k);
                    if (i != s)
                        AddItemInternal(i, GetModelIndexFromPool(i), i == m_WheelFirst);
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
            if (index < 0 || index >= Children.Count)
            {
                Debug.LogWarning(string.Format(AppUiTexts.ScrollIndexOutOfRange, name, index), this);
                return;
            }
            if (ScrolledTransform != null)
                Spring(Children[index].Position, strength, onFinished);
        }

        // ---- entry editing on the ring ----
        // Each edit moves at most one view: the window keeps its size and its views on exactly
        // its entries, and gives up or takes a view on the side away from the centre.

        void AfterEdit()
        {
            RefreshPositionDisplay();
            CheckAutoFreezeDrag();
            SetScrollbars();
        }

        float CoordinateOf(int index) { return ScrollCoordinate(Children[index].Position); }

        // A new last entry joins the ring between the last entry and entry 0; when the window
        // runs across that seam the new entry falls inside it and the window lets go of the
        // view farthest from the centre.
        public override void AddEntry(DataModelScroll model)
        {
            if (!m_Wheel || Children.Count + 1 < m_MaxDisplayCount)
            {
                base.AddEntry(model);
                return;
            }
            Children.Add(NewChild(model));
            QtyToDisplay = Children.Count;
            RefreshPosition();
            int last = Children.Count - 1;
            if (IndexStart >= ModCount(GetIndexEnd() + 1))
            {
                AddItemInternal(last, GetModelIndexFromPool(last), false);
                // A list that has just become a wheel shows every entry; its window starts
                // where the ring's layout around the centre does, as a filled wheel's does, or
                // the camera would follow the window off the laid-out ring.
                if (QtyToDisplay == Children.Count)
                    IndexStart = GetIndexCenter() - QtyToDisplay / 2;
                int after = ModCount(GetIndexEnd() + 1);
                if (after < IndexStart)
                {
                    if (GetIndexCenter() < after && GetIndexCenter() != Children.Count)
                    {
                        RemoveItemInternal(IndexStart);
                        IndexStart += 1;
                    }
                    else
                    {
                        RemoveItemInternal(GetIndexEnd() + 1);
                    }
                }
            }
            AfterEdit();
        }

        // The centre stays on its entry, or goes to the next one when the centre itself goes; a
        // removed view is replaced on the side of the removed entry: before the centre the
        // window grows back at its start, from the centre on at its end.
        public override void RemoveEntry(int index)
        {
            int count = Children.Count;
            if (!m_Wheel || count - 1 < QtyToDisplay)
            {
                if (m_Wheel && count > 0 && index >= 0 && index < count)
                {
                    // The ring becomes too short for a wheel: laid out straight from entry 0
                    // first, its window from entry 0 too (it holds every entry), so the plain
                    // list finds its window where it keeps it.
                    indexStart = 0;
                    int wasCentre = indexCenter;
                    indexCenter = 0;
                    RefreshPositionDisplay();
                    indexCenter = wasCentre;
                }
                base.RemoveEntry(index);
                return;
            }
            if (index < 0 || index >= count)
            {
                Debug.LogError(string.Format(AppUiTexts.EntryIndexOutOfRange, name, index, count), this);
                return;
            }
            bool shown = Children[index].Renderer != null;
            if (shown)
                RemoveItemInternal(index);
            float removed = CoordinateOf(index);
            float centre = CoordinateOf(GetIndexCenter());
            Children.RemoveAt(index);
            QtyToDisplay = Children.Count;
            if (index < IndexStart)
                IndexStart -= 1;
            if (index < GetIndexCenter())
                IndexCenter -= 1;
            if (shown)
            {
                if (removed < centre)
                {
                    IndexStart -= 1;
                    AddItemInternal(IndexStart, GetModelIndexFromPool(IndexStart), false);
                }
                else if (removed == centre)
                {
                    int kept = GetIndexCenter();
                    IndexCenter -= 1;
                    int end = GetIndexEnd();
                    AddItemInternal(end, GetModelIndexFromPool(end), false);
                    RefreshPosition();
                    IndexCenter = kept;
                }
                else
                {
                    int end = GetIndexEnd();
                    AddItemInternal(end, GetModelIndexFromPool(end), false);
                }
            }
            AfterEdit();
        }

        // The new entry takes the place `index` and the entries from there on move one place
        // on; the centre stays on its entry, or becomes the new one when it was inserted at the
        // centre. Inside the window the new entry takes a view, and the window lets go of the
        // one at its start (before the centre) or at its end (from the centre on).
        public override void InsertEntry(int index, DataModelScroll model)
        {
            // A ring exactly as long as its window is edited as a wheel too: its window runs
            // across the ring's end, which the plain list's window never does.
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
            bool shown = Children[index].Renderer != null && index != IndexStart;
            float inserted = CoordinateOf(index);
            float centre = CoordinateOf(GetIndexCenter());
            PoolData pool;
            Pools.TryGetValue(model.Prefab, out pool);
            Children.Insert(index, new ChildData(pool != null ? pool.Bounds : new Bounds(), null, model));
            QtyToDisplay = Children.Count;
            if (index < GetIndexCenter())
                IndexCenter += 1;
            // The window's start moves on with its entry only when the entries from it on
            // moved on: an entry inserted further inside the window leaves the start where it
            // is, and the branches below let go of the one view the window has too many.
            if (IndexStart >= index)
                IndexStart += 1;
            if (shown)
            {
                if (inserted < centre && index != IndexStart)
                {
                    RemoveItemInternal(IndexStart);
                    AddItemInternal(index, GetModelIndexFromPool(index), false);
                    IndexStart += 1;
                }
                else if (inserted > centre)
                {
                    IndexCenter -= 1;
                    RemoveItemInternal(GetIndexEnd() + 1);
                    AddItemInternal(index, GetModelIndexFromPool(index), false);
                    RefreshPosition();
                    IndexCenter += 1;
                }
                else if (inserted == centre)
                {
                    RemoveItemInternal(GetIndexEnd() + 1);
                    AddItemInternal(index, GetModelIndexFromPool(index), false);
                }
            }
            AfterEdit();
        }

        public override Vector2 GetSizeScroll()
        {
            if (!ValidWheelCondition)
                return base.GetSizeScroll();
            return SizeBetween(Children[m_WheelFirst], Children[m_WheelLast]);
        }
    }
}
