using System.Collections.Generic;

namespace TolvarEngine.MultiSprites
{
    // The use counts of a shared cache: the first get adds an entry with one use, every later
    // get takes one more, and the release that takes the last use removes the entry and hands
    // back the value for unloading. Main thread only.
    public class CountedCache<TKey, TValue>
    {
        class Entry
        {
            public TValue value;
            public int count = 1;
        }

        readonly Dictionary<TKey, Entry> m_Entries = new Dictionary<TKey, Entry>();

        public int Count { get { return m_Entries.Count; } }

        public int UseCount(TKey key)
        {
            Entry entry;
            return key != null && m_Entries.TryGetValue(key, out entry) ? entry.count : 0;
        }

        // One more use of a cached value.
        public bool TryTake(TKey key, out TValue value)
        {
            Entry entry;
            if (key == null || !m_Entries.TryGetValue(key, out entry))
            {
                value = default(TValue);
                return false;
            }
            entry.count++;
            value = entry.value;
            return true;
        }

        public void Add(TKey key, TValue value)
        {
            m_Entries.Add(key, new Entry { value = value });
        }

        // True when that was the last use: the entry is gone and its value is to be unloaded.
        public bool Release(TKey key, out TValue last)
        {
            Entry entry;
            last = default(TValue);
            if (key == null || !m_Entries.TryGetValue(key, out entry))
                return false;
            entry.count--;
            if (entry.count > 0)
                return false;
            m_Entries.Remove(key);
            last = entry.value;
            return true;
        }

        // The key of the first entry holding the value; false when none does.
        public bool TryFindKey(TValue value, out TKey key)
        {
            foreach (KeyValuePair<TKey, Entry> pair in m_Entries)
            {
                if (ReferenceEquals(pair.Value.value, value))
                {
                    key = pair.Key;
                    return true;
                }
            }
            key = default(TKey);
            return false;
        }

        // Empties the cache and hands back every value for unloading.
        public List<TValue> Clear()
        {
            List<TValue> values = new List<TValue>();
            foreach (Entry entry in m_Entries.Values)
                values.Add(entry.value);
            m_Entries.Clear();
            return values;
        }
    }
}
