using System;
using System.Threading;

namespace TolvarEngine
{
    // Adding and removing handlers of a plain event field without a lock: the standard
    // compare-and-swap loop, retried until no other thread changed the field in between.
    public static class AtomicHandlers
    {
        public static void Add(ref Action field, Action handler)
        {
            Action current = field, seen;
            do
            {
                seen = current;
                current = Interlocked.CompareExchange(ref field, (Action)Delegate.Combine(seen, handler), seen);
            } while (current != seen);
        }

        public static void Remove(ref Action field, Action handler)
        {
            Action current = field, seen;
            do
            {
                seen = current;
                current = Interlocked.CompareExchange(ref field, (Action)Delegate.Remove(seen, handler), seen);
            } while (current != seen);
        }
    }
}
