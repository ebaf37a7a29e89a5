using System;
using System.Collections;
using System.Collections.Generic;

namespace VuzerAroved.UI
{
    // A list with constant-time membership and removal, for the queues walked by index every
    // frame. Removal moves the last item into the freed slot, so order is not kept. There is no
    // enumerator: callers iterate by index, which allocates nothing.
    public class IndexedSet<T> : IList<T>
    {
        readonly List<T> m_List = new List<T>();
        readonly Dictionary<T, int> m_Dictionary = new Dictionary<T, int>();

        public void Add(T item)
        {
            m_List.Add(item);
            m_Dictionary.Add(item, m_List.Count - 1);
        }

        public bool AddUnique(T item)
        {
            if (m_Dictionary.ContainsKey(item))
                return false;
            Add(item);
            return true;
        }

        public bool Remove(T item)
        {
            int index;
            if (!m_Dictionary.TryGetValue(item, out index))
                return false;
            RemoveAt(index);
            return true;
        }

        public void RemoveAt(int index)
        {
            T item = m_List[index];
            m_Dictionary.Remove(item);
            int last = m_List.Count - 1;
            if (index != last)
            {
                T moved = m_List[last];
                m_List[index] = moved;
                m_Dictionary[moved] = index;
            }
            m_List.RemoveAt(last);
        }

        public bool Contains(T item)
        {
            return m_Dictionary.ContainsKey(item);
        }

        public int IndexOf(T item)
        {
            int index;
            return m_Dictionary.TryGetValue(item, out index) ? index : -1;
        }

        public T this[int index]
        {
            get { return m_List[index]; }
            set
            {
                m_Dictionary.Remove(m_List[index]);
                m_List[index] = value;
                m_Dictionary.Add(value, index);
            }
        }

        public int Count
        {
            get { return m_List.Count; }
        }

        public bool IsReadOnly
        {
            get { return false; }
        }

        public void CopyTo(T[] array, int arrayIndex)
        {
            m_List.CopyTo(array, arrayIndex);
        }

        public void Clear()
        {
            m_List.Clear();
            m_Dictionary.Clear();
        }

        public void Insert(int index, T item)
        {
            throw new NotSupportedException("An indexed set has no order to insert into: use Add or AddUnique");
        }

        public IEnumerator<T> GetEnumerator()
        {
            throw new NotImplementedException("An indexed set is walked by index");
        }

        IEnumerator IEnumerable.GetEnumerator()
        {
            throw new NotImplementedException("An indexed set is walked by index");
        }

        // The same index is tested again after a removal: it now holds the former last item.
        public void RemoveAll(Predicate<T> match)
        {
            int i = 0;
            while (i < m_List.Count)
            {
                T item = m_List[i];
                if (match(item))
                    Remove(item);
                else
                    i++;
            }
        }

        public void Sort(Comparison<T> comparison)
        {
            m_List.Sort(comparison);
            for (int i = 0; i < m_List.Count; i++)
                m_Dictionary[m_List[i]] = i;
        }
    }
}
