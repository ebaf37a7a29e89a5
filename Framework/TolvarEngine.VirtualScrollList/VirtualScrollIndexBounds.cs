using System;

namespace TolvarEngine
{
    // The window of entry indices that should have display items: MaxCount indices around the
    // centre entry, inside [0, max end). NeedUpdate tells the positioning behaviour's next
    // update that the window moved.
    public class VirtualScrollIndexBounds
    {
        readonly int m_DisplayCount;
        int m_MaxEnd = -1;

        public int PreviousBegin { get; private set; }
        public int PreviousEnd { get; private set; }
        public int PreviousMid { get; private set; }
        public int Begin { get; private set; }
        public int End { get; private set; }
        public int Mid { get; private set; }
        public int MaxCount { get; private set; }
        public bool NeedUpdate { get; private set; }
        public int MaxEnd { get { return m_MaxEnd; } }
        public int DisplayCount { get { return m_DisplayCount; } }

        public VirtualScrollIndexBounds(int displayCount)
        {
            m_DisplayCount = displayCount;
            Mid = -1;
        }

        public bool MidIndexChanged { get { return Mid != PreviousMid; } }

        public void SetMaxEnd(int count)
        {
            if (count == m_MaxEnd)
                return;
            m_MaxEnd = count;
            MaxCount = Math.Min(count, m_DisplayCount);
            PlaceEnd();
        }

        public void SetMid(int mid)
        {
            Mid = mid;
            // Single precision on purpose: the centre of an even window rounds up.
            Begin = MaxCount < m_DisplayCount ? 0 : Math.Max(0, (int)Math.Ceiling((float)mid - (float)MaxCount * 0.5f));
            PlaceEnd();
        }

        void PlaceEnd()
        {
            End = MaxCount < m_DisplayCount ? MaxCount : MaxCount + Begin;
            if (End >= m_MaxEnd)
            {
                End = m_MaxEnd;
                Begin = Math.Max(0, m_MaxEnd - MaxCount);
            }
            NeedUpdate = true;
        }

        // A short list keeps the whole display count: its window never hides an index below it.
        public bool Contains(int index)
        {
            return Begin <= index && index < Math.Max(End, m_DisplayCount);
        }

        public void Updated()
        {
            PreviousBegin = Begin;
            PreviousEnd = End;
            PreviousMid = Mid;
            NeedUpdate = false;
        }
    }
}
