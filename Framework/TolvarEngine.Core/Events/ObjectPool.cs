using System;
using System.Collections.Generic;

namespace TolvarEngine
{
    // A stack of reusable plain objects (the coroutine owner's scratch lists; the message bus
    // walks per-key snapshots instead). Take and Put do not allocate while items are parked.
    // Not thread-safe.
    public class ObjectPool<T> where T : class, new()
    {
        readonly Func<T> factory;
        readonly List<T> items;

        public ObjectPool()
        {
            items = new List<T>();
        }

        public ObjectPool(int count)
        {
            items = new List<T>(count);
            for (int i = 0; i < count; i++)
                items.Add(new T());
        }

        public ObjectPool(int count, Func<T> factory)
        {
            if (factory == null)
                throw new ArgumentNullException("factory");
            items = new List<T>(count);
            this.factory = factory;
            for (int i = 0; i < count; i++)
                items.Add(factory());
        }

        // A new item when none is parked (not stored); otherwise the last one put back.
        public T Take()
        {
            int last = items.Count - 1;
            if (last < 0)
                return factory != null ? factory() : new T();
            T item = items[last];
            items.RemoveAt(last);
            return item;
        }

        // An item already parked is not parked twice.
        public void Put(T item)
        {
            if (!items.Contains(item))
                items.Add(item);
        }
    }
}
