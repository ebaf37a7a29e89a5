using System;
using System.Threading;

namespace TolvarEngine
{
    // A multicast event value embedded as a field: a handler is attached at most once, and
    // attaching, detaching and clearing are serialised by the event's own lock. Invoke takes no
    // lock: it calls the handlers attached when it reads the field. Owners write
    // "evt = evt + handler"; the copy carries the result and the lock back.
    public struct TolvarEvent
    {
        Action handlers;
        object delegateLock;

        public object DelegateLock
        {
            get { return EventHandlers.LockOf(ref delegateLock); }
        }

        public event Action Event
        {
            add
            {
                if (value == null)
                    return;
                lock (DelegateLock)
                {
                    if (!EventHandlers.Contains(handlers, value))
                        handlers = (Action)Delegate.Combine(handlers, value);
                }
            }
            remove
            {
                if (value == null)
                    return;
                lock (DelegateLock)
                {
                    if (EventHandlers.Contains(handlers, value))
                        handlers = (Action)Delegate.Remove(handlers, value);
                }
            }
        }

        public void Invoke()
        {
            Action current = handlers;
            if (current != null)
                current();
        }

        public void Clear()
        {
            lock (DelegateLock)
                handlers = null;
        }

        public static TolvarEvent operator +(TolvarEvent value, Action handler)
        {
            value.Event += handler;
            return value;
        }

        public static TolvarEvent operator -(TolvarEvent value, Action handler)
        {
            value.Event -= handler;
            return value;
        }
    }

    // A multicast event value embedded as a field: a handler is attached at most once, and
    // attaching, detaching and clearing are serialised by the event's own lock. Invoke takes no
    // lock: it calls the handlers attached when it reads the field. Owners write
    // "evt = evt + handler"; the copy carries the result and the lock back.
    public struct TolvarEvent<T1>
    {
        Action<T1> handlers;
        object delegateLock;

        public object DelegateLock
        {
            get { return EventHandlers.LockOf(ref delegateLock); }
        }

        public event Action<T1> Event
        {
            add
            {
                if (value == null)
                    return;
                lock (DelegateLock)
                {
                    if (!EventHandlers.Contains(handlers, value))
                        handlers = (Action<T1>)Delegate.Combine(handlers, value);
                }
            }
            remove
            {
                if (value == null)
                    return;
                lock (DelegateLock)
                {
                    if (EventHandlers.Contains(handlers, value))
                        handlers = (Action<T1>)Delegate.Remove(handlers, value);
                }
            }
        }

        public void Invoke(T1 arg1)
        {
            Action<T1> current = handlers;
            if (current != null)
                current(arg1);
        }

        public void Clear()
        {
            lock (DelegateLock)
                handlers = null;
        }

        public static TolvarEvent<T1> operator +(TolvarEvent<T1> value, Action<T1> handler)
        {
            value.Event += handler;
            return value;
        }

        public static TolvarEvent<T1> operator -(TolvarEvent<T1> value, Action<T1> handler)
        {
            value.Event -= handler;
            return value;
        }
    }

    // A multicast event value embedded as a field: a handler is attached at most once, and
    // attaching, detaching and clearing are serialised by the event's own lock. Invoke takes no
    // lock: it calls the handlers attached when it reads the field. Owners write
    // "evt = evt + handler"; the copy carries the result and the lock back.
    public struct TolvarEvent<T1, T2>
    {
        Action<T1, T2> handlers;
        object delegateLock;

        public object DelegateLock
        {
            get { return EventHandlers.LockOf(ref delegateLock); }
        }

        public event Action<T1, T2> Event
        {
            add
            {
                if (value == null)
                    return;
                lock (DelegateLock)
                {
                    if (!EventHandlers.Contains(handlers, value))
                        handlers = (Action<T1, T2>)Delegate.Combine(handlers, value);
                }
            }
            remove
            {
                if (value == null)
                    return;
                lock (DelegateLock)
                {
                    if (EventHandlers.Contains(handlers, value))
                        handlers = (Action<T1, T2>)Delegate.Remove(handlers, value);
                }
            }
        }

        public void Invoke(T1 arg1, T2 arg2)
        {
            Action<T1, T2> current = handlers;
            if (current != null)
                current(arg1, arg2);
        }

        public void Clear()
        {
            lock (DelegateLock)
                handlers = null;
        }

        public static TolvarEvent<T1, T2> operator +(TolvarEvent<T1, T2> value, Action<T1, T2> handler)
        {
            value.Event += handler;
            return value;
        }

        public static TolvarEvent<T1, T2> operator -(TolvarEvent<T1, T2> value, Action<T1, T2> handler)
        {
            value.Event -= handler;
            return value;
        }
    }

    // A multicast event value embedded as a field: a handler is attached at most once, and
    // attaching, detaching and clearing are serialised by the event's own lock. Invoke takes no
    // lock: it calls the handlers attached when it reads the field. Owners write
    // "evt = evt + handler"; the copy carries the result and the lock back.
    public struct TolvarEvent<T1, T2, T3>
    {
        Action<T1, T2, T3> handlers;
        object delegateLock;

        public object DelegateLock
        {
            get { return EventHandlers.LockOf(ref delegateLock); }
        }

        public event Action<T1, T2, T3> Event
        {
            add
            {
                if (value == null)
                    return;
                lock (DelegateLock)
                {
                    if (!EventHandlers.Contains(handlers, value))
                        handlers = (Action<T1, T2, T3>)Delegate.Combine(handlers, value);
                }
            }
            remove
            {
                if (value == null)
                    return;
                lock (DelegateLock)
                {
                    if (EventHandlers.Contains(handlers, value))
                        handlers = (Action<T1, T2, T3>)Delegate.Remove(handlers, value);
                }
            }
        }

        public void Invoke(T1 arg1, T2 arg2, T3 arg3)
        {
            Action<T1, T2, T3> current = handlers;
            if (current != null)
                current(arg1, arg2, arg3);
        }

        public void Clear()
        {
            lock (DelegateLock)
                handlers = null;
        }

        public static TolvarEvent<T1, T2, T3> operator +(TolvarEvent<T1, T2, T3> value, Action<T1, T2, T3> handler)
        {
            value.Event += handler;
            return value;
        }

        public static TolvarEvent<T1, T2, T3> operator -(TolvarEvent<T1, T2, T3> value, Action<T1, T2, T3> handler)
        {
            value.Event -= handler;
            return value;
        }
    }

    // A multicast event value embedded as a field: a handler is attached at most once, and
    // attaching, detaching and clearing are serialised by the event's own lock. Invoke takes no
    // lock: it calls the handlers attached when it reads the field. Owners write
    // "evt = evt + handler"; the copy carries the result and the lock back.
    public struct TolvarEvent<T1, T2, T3, T4>
    {
        Action<T1, T2, T3, T4> handlers;
        object delegateLock;

        public object DelegateLock
        {
            get { return EventHandlers.LockOf(ref delegateLock); }
        }

        public event Action<T1, T2, T3, T4> Event
        {
            add
            {
                if (value == null)
                    return;
                lock (DelegateLock)
                {
                    if (!EventHandlers.Contains(handlers, value))
                        handlers = (Action<T1, T2, T3, T4>)Delegate.Combine(handlers, value);
                }
            }
            remove
            {
                if (value == null)
                    return;
                lock (DelegateLock)
                {
                    if (EventHandlers.Contains(handlers, value))
                        handlers = (Action<T1, T2, T3, T4>)Delegate.Remove(handlers, value);
                }
            }
        }

        public void Invoke(T1 arg1, T2 arg2, T3 arg3, T4 arg4)
        {
            Action<T1, T2, T3, T4> current = handlers;
            if (current != null)
                current(arg1, arg2, arg3, arg4);
        }

        public void Clear()
        {
            lock (DelegateLock)
                handlers = null;
        }

        public static TolvarEvent<T1, T2, T3, T4> operator +(TolvarEvent<T1, T2, T3, T4> value, Action<T1, T2, T3, T4> handler)
        {
            value.Event += handler;
            return value;
        }

        public static TolvarEvent<T1, T2, T3, T4> operator -(TolvarEvent<T1, T2, T3, T4> value, Action<T1, T2, T3, T4> handler)
        {
            value.Event -= handler;
            return value;
        }
    }

    // What every arity of the event shares: the lock made once and the at-most-once test.
    static class EventHandlers
    {
        // Made once even when threads race for it: two locks would let two attaching threads
        // lose each other's handlers.
        public static object LockOf(ref object delegateLock)
        {
            if (delegateLock == null)
                Interlocked.CompareExchange(ref delegateLock, new object(), null);
            return delegateLock;
        }

        public static bool Contains(Delegate handlers, Delegate value)
        {
            if (handlers == null)
                return false;
            foreach (Delegate entry in handlers.GetInvocationList())
            {
                if (entry.Equals(value))
                    return true;
            }
            return false;
        }
    }
}
