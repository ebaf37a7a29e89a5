using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine
{
    // A looping list: the last entry is followed by the first. Around the centre record the
    // records are laid out half the list forward and half backward along the loop, and the
    // visible ones are those nearest the centre along the loop. With fewer entries than the
    // display count it behaves as an ordinary list. Main thread only.
    public class InfiniteListPositionningBehaviour : DefaultPositioningBehaviour
    {
        readonly List<IVirtualScrollItemMetaData> m_Shown = new List<IVirtualScrollItemMetaData>();

        protected override void OnItemSizeChanged(int index)
        {
            Reposition(index, false, true);
            UpdateVisibleItems();
        }

        protected override void CenterIndexChanged()
        {
            base.CenterIndexChanged();
            UpdateVisibleItems();
        }

        IVirtualScrollItemMetaData CentreRecord()
        {
            Vector3 p = m_ItemContainer.LocalPosition;
            return ItemCloserToPosition(new Vector2(p.x, p.y));
        }

        public void RefreshInfiniteLoop()
        {
            int n = Count;
            if (n < m_Config.MaxDisplayCount)
                return;
            IVirtualScrollItemMetaData c = CentreRecord();
            if (c == null)
                return;
            int h = Mathf.RoundToInt(n * 0.5f);
            m_IndexRun.New(0, n - 1, c.Index);
            for (int k = 1; k <= h; k++)
                PositionItemFromPrevious(GetMetaData(k), GetMetaData(k - 1));
            if (n % 2 == 1)
                h++;
            for (int j = -1; j >= -(h - 1); j--)
                PositionItemFromNext(GetMetaData(j), GetMetaData(j + 1));
            m_IndexRun.New(0, n - 1, 0);
        }

        protected override void UpdateVisibleItems()
        {
            int n = Count;
            if (n < 1)
                return;
            RefreshInfiniteLoop();
            IVirtualScrollItemMetaData c = CentreRecord();
            int h = Mathf.RoundToInt(m_Config.MaxDisplayCount * 0.5f);
            m_IndexRun.New(0, n - 1, c.Index);
            m_Shown.Clear();
            for (int k = 0; k <= h; k++)
                Show(GetMetaData(k));
            if (n % 2 == 1)
                h++;
            for (int j = -1; j >= -(h - 1); j--)
                Show(GetMetaData(j));
            for (int i = m_Visible.Count - 1; i >= 0; i--)
            {
                if (m_Shown.Contains(m_Visible[i]))
                    continue;
                m_Visible[i].ChangeState(0);
                m_Visible.RemoveAt(i);
            }
            m_Visible.Clear();
            m_Visible.AddRange(m_Shown);
            m_IndexRun.New(0, n - 1, 0);
        }

        void Show(IVirtualScrollItemMetaData record)
        {
            record.ChangeState(1);
            if (!m_Shown.Contains(record))
                m_Shown.Add(record);
        }

        public override Vector2 ItemPositionCloserTo(Vector2 q)
        {
            Vector3 p = m_ItemContainer.LocalPosition;
            Vector2 cur = new Vector2(p.x, p.y);
            float sp = Spacing;
            // The height serves horizontal lists too.
            if (Vector2.Distance(q, cur) < m_ItemContainer.MaxHeight)
                return base.ItemPositionCloserTo(q);
            if (q.y < cur.y)
                return GetItemPosition(i => i - 1, (r, m) => new Rect(r.x, r.y + m.Height + sp, r.width, m.Height), (m) => m.Height, (v) => Math.Abs(q.y + v.y), q);
            if (q.y > cur.y)
                return GetItemPosition(i => i + 1, (r, m) => new Rect(r.x, r.y - r.height - sp, r.width, m.Height), (m) => m.Height, (v) => Math.Abs(q.y + v.y), q);
            if (q.x < cur.x)
                return GetItemPosition(i => i + 1, (r, m) => new Rect(r.x + m.Width + sp, r.y, m.Width, r.height), (m) => m.Width, (v) => Math.Abs(q.x + v.x), q);
            if (q.x > cur.x)
                return GetItemPosition(i => i - 1, (r, m) => new Rect(r.x - r.width - sp, r.y, m.Width, r.height), (m) => m.Width, (v) => Math.Abs(q.x + v.x), q);
            return base.ItemPositionCloserTo(q);
        }

        // Lays virtual neighbours past the last laid-out record, wrapping through the list,
        // until the score stops improving (a tie goes on). Bounded by one walk of the list per
        // loop turn the score can still improve by; a list of zero-size records would never
        // stop improving, so the walk is capped at a few turns.
        protected Vector2 GetItemPosition(Func<int, int> step, Func<Rect, IVirtualScrollItemMetaData, Rect> next,
                                          Func<IVirtualScrollItemMetaData, float> size, Func<Vector2, float> score, Vector2 target)
        {
            IVirtualScrollItemMetaData c = CentreRecord();
            // An empty list has no loop to walk: no record, as the plain list answers.
            if (c == null)
                return Vector2.zero;
            int n = Count;
            m_IndexRun.New(0, n - 1, c.Index);
            Rect r = c.Bounds;
            int i = step(0);
            float best = float.MaxValue;
            for (int guard = 0; guard < 64 * Math.Max(1, n); guard++)
            {
                Rect candidate = next(r, GetMetaData(i));
                float d = score(new Vector2(candidate.x, candidate.y));
                if (best < d)
                    break;
                r = candidate;
                i = step(i);
                best = d;
            }
            m_IndexRun.New(0, n - 1, 0);
            return new Vector2(r.x, r.y);
        }
    }
}
