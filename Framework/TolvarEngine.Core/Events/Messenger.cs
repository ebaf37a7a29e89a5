using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine
{
    public enum DisplayLog
    {
        AllMessages = 0,
        AddListener = 1,
        BroadcastMessage = 2,
    }

    public class BroadcastException : Exception
    {
        public BroadcastException(string message) : base(message) { }
    }

    public class ListenerException : Exception
    {
        public ListenerException(string message) : base(message) { }
    }

    // The program-wide bus keyed by text. The first listener of a key fixes its delegate type
    // (0 to 4 arguments). A broadcast calls a copy of the key's listeners, so listeners added
    // or removed meanwhile change only later broadcasts, and a broadcast from inside a listener
    // walks its own copy. The copy is an immutable snapshot of the set, made when the set
    // changes rather than per broadcast: a broadcast allocates nothing and has no scratch list
    // to lose when a listener throws. Main thread only.
    public static class Messenger
    {
        // A key's listeners and the snapshot broadcasts walk (null until the next broadcast
        // after a change).
        sealed class Listeners
        {
            public readonly HashSet<Delegate> Set = new HashSet<Delegate>();
            public Delegate[] Snapshot;

            public Delegate[] Current()
            {
                Delegate[] snapshot = Snapshot;
                if (snapshot == null)
                {
                    snapshot = new Delegate[Set.Count];
                    Set.CopyTo(snapshot);
                    Snapshot = snapshot;
                }
                return snapshot;
            }
        }

        static readonly Dictionary<string, Listeners> eventTable = new Dictionary<string, Listeners>();
        // The key last looked up, by reference: callers broadcast the same key text again and
        // again, and a reference test is cheaper than hashing it. Cleared when a key leaves.
        static string lastKey;
        static Listeners lastListeners;
        static bool requireListener;
        static bool[] displayLog = new bool[3];

        public static bool RequireListener
        {
            get { return requireListener; }
            set { requireListener = value; }
        }

        public static bool LogAllMessages { get { return Shown(DisplayLog.AllMessages); } }
        public static bool LogAddListener { get { return Shown(DisplayLog.AddListener); } }
        public static bool LogBroadcastMessage { get { return Shown(DisplayLog.BroadcastMessage); } }

        static bool Shown(DisplayLog entry)
        {
            bool[] flags = displayLog;
            return flags != null && flags[(int)entry];
        }

        public static bool[] SetDisplayLog(params DisplayLog[] entries)
        {
            displayLog = new bool[3];
            foreach (DisplayLog entry in entries)
                displayLog[(int)entry] = true;
            return displayLog;
        }

        public static bool[] SetDisplayLog(bool value, params DisplayLog[] entries)
        {
            foreach (DisplayLog entry in entries)
                displayLog[(int)entry] = value;
            return displayLog;
        }

        public static bool[] SetDisplayLog(DisplayLog entry, bool value)
        {
            displayLog[(int)entry] = value;
            return displayLog;
        }

        // ---- Listeners ----------------------------------------------------------------------

        public static void AddListener(string key, Action listener) { Add(key, listener); }
        public static void AddListener<T>(string key, Action<T> listener) { Add(key, listener); }
        public static void AddListener<T, U>(string key, Action<T, U> listener) { Add(key, listener); }
        public static void AddListener<T, U, V>(string key, Action<T, U, V> listener) { Add(key, listener); }
        public static void AddListener<T, U, V, X>(string key, Action<T, U, V, X> listener) { Add(key, listener); }

        public static void RemoveListener(string key, Action listener) { Remove(key, listener); }
        public static void RemoveListener<T>(string key, Action<T> listener) { Remove(key, listener); }
        public static void RemoveListener<T, U>(string key, Action<T, U> listener) { Remove(key, listener); }
        public static void RemoveListener<T, U, V>(string key, Action<T, U, V> listener) { Remove(key, listener); }
        public static void RemoveListener<T, U, V, X>(string key, Action<T, U, V, X> listener) { Remove(key, listener); }

        static void Add(string key, Delegate listener)
        {
            if (listener == null)
                throw new ArgumentNullException("listener");
            if (LogAllMessages || LogAddListener)
                Debug.Log(string.Format(TolvarCoreTexts.MessengerAddListener, key, listener.Target, listener));
            Listeners listeners;
            if (!eventTable.TryGetValue(key, out listeners))
            {
                listeners = new Listeners();
                eventTable.Add(key, listeners);
            }
            Type existing = GetTypeOfAnyOneElement(listeners.Set);
            if (existing != null && existing != listener.GetType())
                throw new ListenerException(string.Format(TolvarCoreTexts.MessengerListenerSignature, key, existing.Name, listener.GetType().Name));
            if (listeners.Set.Add(listener))
                listeners.Snapshot = null;
        }

        static void Remove(string key, Delegate listener)
        {
            if (listener == null)
                throw new ArgumentNullException("listener");
            Listeners listeners;
            if (!eventTable.TryGetValue(key, out listeners))
                return;
            if (LogAllMessages)
                Debug.Log(string.Format(TolvarCoreTexts.MessengerRemoveListener, key, listener.Target, listener));
            Type existing = GetTypeOfAnyOneElement(listeners.Set);
            if (existing != null && existing != listener.GetType())
                Debug.LogWarning(string.Format(TolvarCoreTexts.MessengerRemoveSignature, key, existing.Name, listener.GetType().Name));
            if (listeners.Set.Remove(listener))
                listeners.Snapshot = null;
            if (listeners.Set.Count == 0)
            {
                eventTable.Remove(key);
                lastKey = null;
                lastListeners = null;
            }
        }

        static Type GetTypeOfAnyOneElement(HashSet<Delegate> set)
        {
            foreach (Delegate element in set)
            {
                if (element != null)
                    return element.GetType();
            }
            return null;
        }

        // ---- Broadcasts ---------------------------------------------------------------------

        public static void Broadcast(string key)
        {
            Delegate[] listeners = Begin(key);
            if (listeners == null)
                return;
            for (int i = 0; i < listeners.Length; i++)
            {
                Action action = listeners[i] as Action;
                if (action == null)
                    throw CreateBroadcastSignatureException(key);
                action();
            }
        }

        public static void Broadcast<T>(string key, T arg1)
        {
            Delegate[] listeners = Begin(key);
            if (listeners == null)
                return;
            for (int i = 0; i < listeners.Length; i++)
            {
                Action<T> action = listeners[i] as Action<T>;
                if (action == null)
                    throw CreateBroadcastSignatureException(key);
                action(arg1);
            }
        }

        public static void Broadcast<T, U>(string key, T arg1, U arg2)
        {
            Delegate[] listeners = Begin(key);
            if (listeners == null)
                return;
            for (int i = 0; i < listeners.Length; i++)
            {
                Action<T, U> action = listeners[i] as Action<T, U>;
                if (action == null)
                    throw CreateBroadcastSignatureException(key);
                action(arg1, arg2);
            }
        }

        public static void Broadcast<T, U, V>(string key, T arg1, U arg2, V arg3)
        {
            Delegate[] listeners = Begin(key);
            if (listeners == null)
                return;
            for (int i = 0; i < listeners.Length; i++)
            {
                Action<T, U, V> action = listeners[i] as Action<T, U, V>;
                if (action == null)
                    throw CreateBroadcastSignatureException(key);
                action(arg1, arg2, arg3);
            }
        }

        public static void Broadcast<T, U, V, X>(string key, T arg1, U arg2, V arg3, X arg4)
        {
            Delegate[] listeners = Begin(key);
            if (listeners == null)
                return;
            for (int i = 0; i < listeners.Length; i++)
            {
                Action<T, U, V, X> action = listeners[i] as Action<T, U, V, X>;
                if (action == null)
                    throw CreateBroadcastSignatureException(key);
                action(arg1, arg2, arg3, arg4);
            }
        }

        // The shared steps before the calls: the diagnostic line, the listener-required check
        // and the snapshot of the key's set; null when nobody listens.
        static Delegate[] Begin(string key)
        {
            if (LogAllMessages || LogBroadcastMessage)
                Debug.Log(string.Format(TolvarCoreTexts.MessengerBroadcast, DateTime.Now, key));
            Listeners listeners;
            if (key != null && ReferenceEquals(key, lastKey))
            {
                listeners = lastListeners;
            }
            else if (eventTable.TryGetValue(key, out listeners))
            {
                lastKey = key;
                lastListeners = listeners;
            }
            if (listeners == null)
            {
                if (requireListener)
                    throw new BroadcastException(string.Format(TolvarCoreTexts.MessengerNoListener, key));
                return null;
            }
            return listeners.Current();
        }

        static BroadcastException CreateBroadcastSignatureException(string key)
        {
            return new BroadcastException(string.Format(TolvarCoreTexts.MessengerBroadcastSignature, key));
        }

        // For tests and tools: whether the key currently has listeners.
        public static bool HasKey(string key) { return eventTable.ContainsKey(key); }
    }
}
