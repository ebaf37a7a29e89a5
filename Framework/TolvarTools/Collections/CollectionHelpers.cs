using System;
using System.Collections.Generic;

namespace TolvarTools
{
    public static class ListExtensions
    {
        // From start to the end when 0 <= start < count; otherwise a new empty list.
        public static List<T> GetRange<T>(this List<T> list, int start)
        {
            if (start >= 0 && start < list.Count)
                return list.GetRange(start, list.Count - start);
            return new List<T>();
        }

        // The enumerator is disposed also when the action throws; the error passes on. (List<T>'s
        // own ForEach wins for code that holds a List<T>; it does the same.)
        public static void ForEach<T>(this IEnumerable<T> sequence, Action<T> action)
        {
            using (IEnumerator<T> enumerator = sequence.GetEnumerator())
            {
                while (enumerator.MoveNext())
                    action(enumerator.Current);
            }
        }

        // The extension-method set's name for ForEach.
        public static void ForEachExt<T>(this IEnumerable<T> sequence, Action<T> action) { ForEach(sequence, action); }
    }

    public static class CollectionExtensions
    {
        // Every existing position; the count is read once, so items added meanwhile are not set.
        public static void Initialize<T>(this IList<T> list, T value)
        {
            int count = list.Count;
            for (int i = 0; i < count; i++)
                list[i] = value;
        }

        public static void Initialize<T>(this T[] array, T value)
        {
            for (int i = 0; i < array.Length; i++)
                array[i] = value;
        }

        // The extension-method set's names for Initialize.
        public static void InitializeExt<T>(this IList<T> list, T value) { Initialize(list, value); }
        public static void InitializeExt<T>(this T[] array, T value) { Initialize(array, value); }
    }
}
