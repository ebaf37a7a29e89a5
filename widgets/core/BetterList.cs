using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

// The toolkit's growable list. Its storage and count are open: geometry code fills `buffer`
// directly and hands it to the mesh API, so `ToArray` returns the storage itself (trimmed)
// instead of a copy, and `Clear` keeps the storage so a warm per-frame rebuild allocates
// nothing. Main thread only; no lock.
public class BetterList<T>
{
    // Greater than zero when left must come after right.
    public delegate int CompareFunc(T left, T right);

    // The first growth and every growth from a small list give this capacity.
    const int MinimumCapacity = 32;

    // Absent until the first growth, and again after Release or trimming an empty list.
    public T[] buffer;

    // Elements in use: the first `size` slots of `buffer`.
    public int size;

    // Engine objects compare as the engine compares them, where a reference to a destroyed
    // object equals an absent one. The runtime's default comparer tests plain references for
    // null before it asks Equals, so it would tell the two apart. Every other type keeps the
    // default comparer, chosen once per element type.
    static readonly EqualityComparer<T> equality =
        typeof(VuzerAroved.Object).IsAssignableFrom(typeof(T)) ? new EngineObjectEquality() : EqualityComparer<T>.Default;

    // Checked against the capacity, not the count: slots past `size` read and write freely.
    public T this[int i]
    {
        get { return buffer[i]; }
        set { buffer[i] = value; }
    }

    public IEnumerator<T> GetEnumerator()
    {
        return new Walk(this);
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public void Clear()
    {
        size = 0;
    }

    public void Release()
    {
        size = 0;
        buffer = null;
    }

    // Inlined into the widgets' fills, which add their vertices one at a time.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public void Add(T item)
    {
        if (buffer == null || size == buffer.Length)
            AllocateMore();
        buffer[size++] = item;
    }

    // The first `count` items of `items` at the end; the storage grows through the same
    // capacities as that many Adds would take it. A plain loop for a widget's few vertices, where
    // the runtime's Array.Copy costs more than it saves; the copy for a nine-slice's and longer.
    internal void Append(T[] items, int count)
    {
        if (count <= 0)
            return;
        while (buffer == null || size + count > buffer.Length)
            AllocateMore();
        T[] target = buffer;
        int start = size;
        if (count >= LongAppend)
        {
            Array.Copy(items, 0, target, start, count);
        }
        else
        {
            for (int i = 0; i < count; ++i)
                target[start + i] = items[i];
        }
        size = start + count;
    }

    const int LongAppend = 32;

    // Makes room for `count` more items at the end and returns where they start: the caller
    // writes them into `buffer`. The storage grows as with Append.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    internal int Extend(int count)
    {
        int start = size;
        if (count <= 0)
            return start;
        while (buffer == null || start + count > buffer.Length)
            AllocateMore();
        size = start + count;
        return start;
    }

    public void Insert(int index, T item)
    {
        if (buffer == null || size == buffer.Length)
            AllocateMore();
        if (index < 0 || index >= size)
        {
            buffer[size++] = item;
            return;
        }
        for (int i = size; i > index; --i)
            buffer[i] = buffer[i - 1];
        buffer[index] = item;
        ++size;
    }

    public bool Contains(T item)
    {
        return IndexOf(item) != -1;
    }

    public int IndexOf(T item)
    {
        if (buffer == null || size <= 0)
            return -1;
        for (int i = 0; i < size; ++i)
            if (equality.Equals(buffer[i], item))
                return i;
        return -1;
    }

    public bool Remove(T item)
    {
        if (buffer == null)
            return false;
        for (int i = 0; i < size; ++i)
        {
            if (equality.Equals(buffer[i], item))
            {
                RemoveFrom(i);
                return true;
            }
        }
        return false;
    }

    public void RemoveAt(int index)
    {
        if (buffer != null && index >= 0 && index < size)
            RemoveFrom(index);
    }

    public T Pop()
    {
        if (buffer == null || size == 0)
            return default(T);
        T item = buffer[--size];
        buffer[size] = default(T);
        return item;
    }

    // The storage itself, exactly `size` long (absent for an empty list): callers share it,
    // so a later Clear and Add write into the returned array.
    public T[] ToArray()
    {
        Trim();
        return buffer;
    }

    // Stable in place: equal neighbours are never swapped; each pass restarts just before the
    // first disorder the previous pass left.
    public void Sort(CompareFunc comparer)
    {
        if (size >= 2 && comparer == null)
            throw new ArgumentNullException("comparer");
        int start = 0;
        int last = size - 1;
        bool changed = true;
        while (changed)
        {
            changed = false;
            for (int i = start; i < last; ++i)
            {
                if (comparer(buffer[i], buffer[i + 1]) > 0)
                {
                    T swapped = buffer[i];
                    buffer[i] = buffer[i + 1];
                    buffer[i + 1] = swapped;
                    changed = true;
                }
                else if (!changed)
                {
                    start = (i == 0) ? 0 : i - 1;
                }
            }
        }
    }

    // Capacities run 32, 64, 128 ...; the whole old array is copied, tail included.
    void AllocateMore()
    {
        int capacity = (buffer != null) ? Math.Max(buffer.Length << 1, MinimumCapacity) : MinimumCapacity;
        T[] grown = new T[capacity];
        if (buffer != null && size > 0)
            buffer.CopyTo(grown, 0);
        buffer = grown;
    }

    void Trim()
    {
        if (size <= 0)
        {
            buffer = null;
            return;
        }
        if (size < buffer.Length)
        {
            T[] fitted = new T[size];
            Array.Copy(buffer, fitted, size);
            buffer = fitted;
        }
    }

    // The vacated slot and the one past the new end hold the default value afterwards.
    void RemoveFrom(int index)
    {
        --size;
        buffer[index] = default(T);
        for (int i = index; i < size; ++i)
            buffer[i] = buffer[i + 1];
        buffer[size] = default(T);
    }

    sealed class EngineObjectEquality : EqualityComparer<T>
    {
        public override bool Equals(T x, T y)
        {
            return (VuzerAroved.Object)(object)x == (VuzerAroved.Object)(object)y;
        }

        // A destroyed object hashes as an absent one, since the two are equal.
        public override int GetHashCode(T obj)
        {
            VuzerAroved.Object o = (VuzerAroved.Object)(object)obj;
            return (o == null) ? 0 : o.GetHashCode();
        }
    }

    // Re-reads the list's count and storage at every step, so additions during a walk are
    // visited and removals shorten it.
    sealed class Walk : IEnumerator<T>
    {
        readonly BetterList<T> list;
        int index = -1;
        T current;
        bool finished;

        public Walk(BetterList<T> list)
        {
            this.list = list;
        }

        public T Current { get { return current; } }
        object IEnumerator.Current { get { return current; } }

        public bool MoveNext()
        {
            if (finished)
                return false;
            if (index < 0 && list.buffer == null)
                return Finish();
            int next = index + 1;
            if (list.buffer == null || next >= list.size)
                return Finish();
            index = next;
            current = list.buffer[index];
            return true;
        }

        public void Reset()
        {
            throw new NotSupportedException("A toolkit list walk cannot be reset.");
        }

        public void Dispose()
        {
            Finish();
        }

        bool Finish()
        {
            finished = true;
            current = default(T);
            return false;
        }
    }
}
