using System.Collections.Generic;

namespace VuzerAroved.UI
{
    // Process-wide scratch lists: per-frame work takes one and gives it back in the same call,
    // so a warm UI allocates no lists.
    public static class ListPool<T>
    {
        static readonly ObjectPool<List<T>> s_ListPool = new ObjectPool<List<T>>(null, l => l.Clear());

        public static List<T> Get()
        {
            return s_ListPool.Get();
        }

        public static void Release(List<T> toRelease)
        {
            s_ListPool.Release(toRelease);
        }
    }
}
