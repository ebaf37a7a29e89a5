using System;
using System.Collections;
using System.Collections.Generic;

namespace TolvarTools
{
    // Another dictionary, seen without the means to change it: every mutator raises the
    // not-supported error and leaves the wrapped dictionary untouched.
    public class ReadOnlyDictionary<TKey, TValue> : IDictionary<TKey, TValue>
    {
        readonly IDictionary<TKey, TValue> inner;

        public ReadOnlyDictionary(IDictionary<TKey, TValue> inner)
        {
            if (inner == null)
                throw new ArgumentNullException("inner");
            this.inner = inner;
        }

        public bool ContainsKey(TKey key) { return inner.ContainsKey(key); }
        public bool TryGetValue(TKey key, out TValue value) { return inner.TryGetValue(key, out value); }

        public TValue this[TKey key]
        {
            get { return inner[key]; }
            set { throw new NotSupportedException(); }
        }

        public ICollection<TKey> Keys { get { return inner.Keys; } }
        public ICollection<TValue> Values { get { return inner.Values; } }
        public int Count { get { return inner.Count; } }
        public bool IsReadOnly { get { return true; } }

        public bool Contains(KeyValuePair<TKey, TValue> item) { return inner.Contains(item); }
        public void CopyTo(KeyValuePair<TKey, TValue>[] array, int arrayIndex) { inner.CopyTo(array, arrayIndex); }
        public IEnumerator<KeyValuePair<TKey, TValue>> GetEnumerator() { return inner.GetEnumerator(); }
        IEnumerator IEnumerable.GetEnumerator() { return ((IEnumerable)inner).GetEnumerator(); }

        public void Add(TKey key, TValue value) { throw new NotSupportedException(); }
        public void Add(KeyValuePair<TKey, TValue> item) { throw new NotSupportedException(); }
        public bool Remove(TKey key) { throw new NotSupportedException(); }
        public bool Remove(KeyValuePair<TKey, TValue> item) { throw new NotSupportedException(); }
        public void Clear() { throw new NotSupportedException(); }
    }
}
