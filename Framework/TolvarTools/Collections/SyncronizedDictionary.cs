using System;
using System.Collections;
using System.Globalization;
using System.Threading;

namespace TolvarTools
{
    // A table whose writes and look-ups are serialised by a spin lock (the logging framework's
    // logger and renderer tables). Count, Values and ToString read without the lock. Locked
    // operations do not nest on one thread. Values stored as weak-reference wrappers are handed
    // out as their targets.
    public class SyncronizedDictionary<TKey, TValue>
    {
        readonly Hashtable table;
        // 0: free; otherwise the managed id of the owning thread (never 0 on this runtime).
        int ownerThreadId;

        public SyncronizedDictionary()
        {
            table = new Hashtable();
        }

        public SyncronizedDictionary(int capacity)
        {
            table = new Hashtable(capacity);
        }

        public int Count { get { return table.Count; } }
        public ICollection Values { get { return table.Values; } }

        public TValue this[TKey key]
        {
            get { return Get(key); }
            set { Insert(key, value, true); }
        }

        public TValue this[TKey key, bool flag]
        {
            set { Insert(key, value, flag); }
        }

        public void Insert(TKey key, TValue value) { Insert(key, value, true); }

        // The flag is accepted for callers that pass it; the value itself is stored.
        public void Insert(TKey key, TValue value, bool flag)
        {
            int id = Acquire();
            try
            {
                table[key] = value;
            }
            finally
            {
                Release(id);
            }
        }

        public TValue Get(TKey key)
        {
            object stored;
            int id = Acquire();
            try
            {
                stored = table[key];
            }
            finally
            {
                Release(id);
            }
            WeakReference weak = stored as WeakReference;
            if (weak != null)
                stored = weak.Target;
            return stored == null ? default(TValue) : (TValue)stored;
        }

        public bool Remove(TKey key)
        {
            int id = Acquire();
            try
            {
                bool present = table.ContainsKey(key);
                table.Remove(key);
                return present;
            }
            finally
            {
                Release(id);
            }
        }

        public void Clear()
        {
            int id = Acquire();
            try
            {
                table.Clear();
            }
            finally
            {
                Release(id);
            }
        }

        public void ClearCollected()
        {
            int id = Acquire();
            try
            {
                ArrayList gone = new ArrayList();
                foreach (DictionaryEntry entry in table)
                {
                    WeakReference weak = entry.Value as WeakReference;
                    if (weak != null && !weak.IsAlive)
                        gone.Add(entry.Key);
                }
                foreach (object key in gone)
                    table.Remove(key);
            }
            finally
            {
                Release(id);
            }
        }

        public override string ToString()
        {
            int count = Count;
            return count == 0 ? TolvarToolsTexts.DictionaryEmpty
                              : string.Format(CultureInfo.InvariantCulture, TolvarToolsTexts.DictionaryCount, count);
        }

        // Spins (no sleep, no yield) until the lock holds this thread's id: a free lock is taken
        // in two rounds, the first installs the id and the second sees it.
        int Acquire()
        {
            int id = Thread.CurrentThread.ManagedThreadId;
            while (Interlocked.CompareExchange(ref ownerThreadId, id, 0) != id)
            {
            }
            return id;
        }

        void Release(int id)
        {
            if (Interlocked.Exchange(ref ownerThreadId, 0) != id)
                throw new UnauthorizedAccessException(TolvarToolsTexts.LockTakenAway);
        }
    }
}
