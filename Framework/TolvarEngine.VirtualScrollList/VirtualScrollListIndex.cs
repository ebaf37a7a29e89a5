using System;
using System.Collections;
using System.Collections.Generic;

namespace TolvarEngine
{
    // A circular run of the indices Min..Max that starts at `start` and wraps past Max to Min;
    // also its own enumerator. Current is int.MinValue before the first MoveNext.
    public class VirtualScrollListIndex : IEnumerable<int>, IEnumerator<int>
    {
        int m_Start;

        public int Min { get; private set; }
        public int Max { get; private set; }
        public int Start { get { return m_Start; } }
        public int Current { get; private set; }
        object IEnumerator.Current { get { return Current; } }

        public VirtualScrollListIndex(int min, int max, int start) { New(min, max, start); }
        public VirtualScrollListIndex(int max, int start) : this(0, max, start) { }

        public void New(int min, int max, int start)
        {
            Min = Math.Max(0, min);
            Max = Math.Max(0, max);
            m_Start = start;
            Current = int.MinValue;
        }

        public void New(int max, int start) { New(0, max, start); }

        public int Count { get { return Max - Min + 1; } }

        public int OffsetIndex(int offset)
        {
            int a = offset + m_Start;
            if (a > Max)
                return a - Max - 1;
            if (a >= Min)
                return a;
            return Max - Math.Abs(a) + 1;
        }

        // C#'s remainder keeps the sign of its left operand, which the wrap below relies on.
        public int this[int i]
        {
            get { return Min + OffsetIndex((i - Min) % Count); }
        }

        public bool MoveNext()
        {
            if (Current == int.MinValue)
            {
                Current = m_Start;
                return true;
            }
            Current = Current >= Max ? Min : Current + 1;
            return Current != m_Start;
        }

        public void Reset() { Current = int.MinValue; }
        public IEnumerator<int> GetEnumerator() { return this; }
        IEnumerator IEnumerable.GetEnumerator() { return this; }
        public void Dispose() { }
    }
}
