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
    // (0 to 4 arguments). A broadcast calls a pooled copy of the key's listeners, so listeners
    // added or removed meanwhile change only later broadcasts, and a broadcast from inside a
    // listener takes its own copy. Main thread only.
    public static class Messenger
    {
        static readonly Dictionary<string, HashSet<Delegate>> eventTable = new Dictionary<string, HashSet<Delegate>>();
        static readonly ObjectPool<List<Delegate>> listPool = new ObjectPool<List<Delegate>>(4, () => new List<Delegate>(16));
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
                Debug.Log(string.Format(TolvarCoreTexts.MessengerAddListener, key, listener.Target, listener.Method));
            HashSet<Delegate> set;
            if (!eventTable.TryGetValue(key, out set))
            {
                set = new HashSet<Delegate>();
                eventTable.Add(key, set);
            }
            Type existing = GetTypeOfAnyOneElement(set);
            if (existing != null && existing != listener.GetType())
                throw new ListenerException(string.Format(TolvarCoreTexts.MessengerListenerSignature, key, existing.Name, listener.GetType().Name));
            set.Add(listener);
        }

        static void Remove(string key, Delegate listener)
        {
            if (listener == null)
                throw new ArgumentNullException("listener");
            HashSet<Delegate> set;
            if (!eventTable.TryGetValue(key, out set))
                return;
            if (LogAllMessages)
                Debug.Log(string.Format(TolvarCoreTexts.MessengerRemoveListener, key, listener.Target, listener.Method));
            Type existing = GetTypeOfAnyOneElement(set);
            if (existing != null && existing != listener.GetType())
                Debug.LogWarning(string.Format(TolvarCoreTexts.MessengerRemoveSignature, key, existing.Name, listener.GetType().Name));
            set.Remove(listener);
            if (set.Count == 0)
                eventTable.Remove(key);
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
            List<Delegate> listeners = Begin(key);
            if (listeners == null)
                return;
            try
            {
                for (int i = 0; i < listeners.Count; i++)
                {
                    Action action = listeners[i] as Action;
                    if (action == null)
                        throw CreateBroadcastSignatureException(key);
                    action();
                }
            }
            finally
            {
                End(listeners);
            }
        }

        public static void Broadcast<T>(string key, T arg1)
        {
            List<Delegate> listeners = Begin(key);
            if (listeners == null)
                return;
            try
            {
                for (int i = 0; i < listeners.Count; i++)
                {
                    Action<T> action = listeners[i] as Action<T>;
                    if (action == null)
                        throw CreateBroadcastSignatureException(key);
                    action(arg1);
                }
            }
            finally
            {
                End(listeners);
            }
        }

        public static void Broadcast<T, U>(string key, T arg1, U arg2)
        {
            List<Delegate> listeners = Begin(key);
            if (listeners == null)
                return;
            try
            {
                for (int i = 0; i < listeners.Count; i++)
                {
                    Action<T, U> action = listeners[i] as Action<T, U>;
                    if (action == null)
                        throw CreateBroadcastSignatureException(key);
                    action(arg1, arg2);
                }
            }
            finally
            {
                End(listeners);
            }
        }

        public static void Broadcast<T, U, V>(string key, T arg1, U arg2, V arg3)
        {
            List<Delegate> listeners = Begin(key);
            if (listeners == null)
                return;
            try
            {
                for (int i = 0; i < listeners.Count; i++)
                {
                    Action<T, U, V> action = listeners[i] as Action<T, U, V>;
                    if (action == null)
                        throw CreateBroadcastSignatureException(key);
                    action(arg1, arg2, arg3);
                }
            }
            finally
            {
                End(listeners);
            }
        }

        public static void Broadcast<T, U, V, X>(string key, T arg1, U arg2, V arg3, X arg4)
        {
            List<Delegate> listeners = Begin(key);
            if (listeners == null)
                return;
            try
            {
                for (int i = 0; i < listeners.Count; i++)
                {
                    Action<T, U, V, X> action = listeners[i] as Action<T, U, V, X>;
                    if (action == null)
                        throw CreateBroadcastSignatureException(key);
                    action(arg1, arg2, arg3, arg4);
                }
            }
            finally
            {
                End(listeners);
            }
        }

        // The shared steps before the calls: the diagnostic line, the listener-required check
        // and the pooled copy of the key's set; null when nobody listens.
        static List<Delegate> Begin(string key)
        {
            if (LogAllMessages || LogBroadcastMessage)
                Debug.Log(string.Format(TolvarCoreTexts.MessengerBroadcast, DateTime.Now, key));
            HashSet<Delegate> set;
            bool present = eventTable.TryGetValue(key, out set);
            if (requireListener && !present)
                throw new BroadcastException(string.Format(TolvarCoreTexts.MessengerNoListener, key));
            if (!present)
                return null;
            List<Delegate> list = listPool.Take();
            CopySetElementsToList(set, list);
            return list;
        }

        static void End(List<Delegate> list)
        {
            list.Clear();
            listPool.Put(list);
        }

        static void CopySetElementsToList(HashSet<Delegate> set, List<Delegate> list)
        {
            list.Clear();
            if (list.Capacity < set.Count)
                list.Capacity = set.Count;
            foreach (Delegate element in set)
                list.Add(element);
        }

        static BroadcastException CreateBroadcastSignatureException(string key)
        {
            return new BroadcastException(string.Format(TolvarCoreTexts.MessengerBroadcastSignature, key));
        }

        // For tests and tools: whether the key currently has listeners.
        public static bool HasKey(string key) { return eventTable.ContainsKey(key); }
    }
}
