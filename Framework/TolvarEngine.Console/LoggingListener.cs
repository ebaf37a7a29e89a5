using System;
using System.Collections.Generic;
using System.Threading;
using VuzerAroved;

namespace TolvarEngine
{
    public delegate void ConsolePlusEventHandler(object sender, ConsolePlusEvent record);
    public delegate void LoggerNameEventHandler(object sender, string loggerName);

    // The on-screen console's hub: the newest 1024 records and the subscribers to new ones.
    // Subscribers draw without locks, so they are only ever called on the engine's main thread:
    // a record published there is handed out at once; one published on another thread waits in
    // a locked queue and is published, in order, at the next main-thread publish or by the hidden
    // pump's Update in the next frame. The main thread is the one that first used this class
    // (the framework starts on it), confirmed by the pump every frame.
    public static class LoggingListener
    {
        static readonly Queue<ConsolePlusEvent> history;
        static readonly object pendingLock = new object();
        static readonly Queue<KeyValuePair<object, ConsolePlusEvent>> pending = new Queue<KeyValuePair<object, ConsolePlusEvent>>();
        static volatile bool hasPending;
        static Thread mainThread;
        static LoggingListenerPump pump;
        static ConsolePlusEventHandler loggingEventNotififations;
        static LoggerNameEventHandler loggerCreationEventNotififations;

        public const int HistorySize = 1024;

        public static Func<object, List<string>> loggerNamesProvider;

        static LoggingListener()
        {
            history = new Queue<ConsolePlusEvent>(HistorySize);
            mainThread = Thread.CurrentThread;
        }

        public static event ConsolePlusEventHandler LoggingEventNotififations
        {
            add { Exchange(ref loggingEventNotififations, value, true); }
            remove { Exchange(ref loggingEventNotififations, value, false); }
        }

        public static event LoggerNameEventHandler LoggerCreationEventNotififations
        {
            add { Exchange(ref loggerCreationEventNotififations, value, true); }
            remove { Exchange(ref loggerCreationEventNotififations, value, false); }
        }

        // Replaces a handler list atomically: retried until no other thread changed it between
        // the read and the compare-and-exchange.
        static void Exchange<T>(ref T field, T handler, bool add) where T : class
        {
            T current = field, seen;
            do
            {
                seen = current;
                Delegate changed = add ? Delegate.Combine((Delegate)(object)seen, (Delegate)(object)handler)
                                       : Delegate.Remove((Delegate)(object)seen, (Delegate)(object)handler);
                current = Interlocked.CompareExchange(ref field, (T)(object)changed, seen);
            } while (current != seen);
        }

        public static void SubscribeToLoggingEvents(ConsolePlusEventHandler handler) { LoggingEventNotififations += handler; }
        public static void UnsubscribeFromLoggingEvents(ConsolePlusEventHandler handler) { LoggingEventNotififations -= handler; }
        public static void SubscribeToLoggerHierarchyChanges(LoggerNameEventHandler handler) { LoggerCreationEventNotififations += handler; }
        public static void UnsubscribeFromLoggerHierarchyChanges(LoggerNameEventHandler handler) { LoggerCreationEventNotififations -= handler; }

        public static bool IsMainThread { get { return Thread.CurrentThread == mainThread; } }

        // A handler that raises stops this record's publication there (it is already in the
        // history); the error goes back to the publisher.
        public static void PublishLoggingEvent(object sender, ConsolePlusEvent record)
        {
            if (!IsMainThread)
            {
                lock (pendingLock)
                {
                    pending.Enqueue(new KeyValuePair<object, ConsolePlusEvent>(sender, record));
                    hasPending = true;
                }
                return;
            }
            EnsurePump();
            if (hasPending)
                Pump();
            Publish(sender, record);
        }

        static void Publish(object sender, ConsolePlusEvent record)
        {
            if (history.Count > HistorySize - 1)
                history.Dequeue();
            history.Enqueue(record);
            ConsolePlusEventHandler handlers = loggingEventNotififations;
            if (handlers != null)
                handlers(sender, record);
        }

        // Publishes what other threads queued, oldest first. Main thread only.
        public static void Pump()
        {
            if (!hasPending || !IsMainThread)
                return;
            KeyValuePair<object, ConsolePlusEvent>[] waiting;
            lock (pendingLock)
            {
                waiting = pending.ToArray();
                pending.Clear();
                hasPending = false;
            }
            foreach (KeyValuePair<object, ConsolePlusEvent> entry in waiting)
                Publish(entry.Key, entry.Value);
        }

        public static int PendingCount { get { lock (pendingLock) return pending.Count; } }

        public static ConsolePlusEvent[] GetHistory() { return history.ToArray(); }

        public static void ClearHistory() { history.Clear(); }

        public static void PublishLoggerCreationEvent(object sender, string loggerName)
        {
            LoggerNameEventHandler handlers = loggerCreationEventNotififations;
            if (handlers != null)
                handlers(sender, loggerName);
        }

        public static List<string> GetCurrentLoggerNames()
        {
            Func<object, List<string>> provider = loggerNamesProvider;
            return provider == null ? null : provider(null);
        }

        // The pump lives on a hidden, persistent game object made on the main thread.
        public static void EnsurePump()
        {
            if (pump != null || !IsMainThread)
                return;
            GameObject host = new GameObject(ConsoleTexts.PumpName);
            host.hideFlags = (HideFlags)61;
            KeepAcrossScenes(host);
            pump = host.AddComponent<LoggingListenerPump>();
        }

        static void KeepAcrossScenes(GameObject host)
        {
            try { VuzerAroved.Object.DontDestroyOnLoad(host); }
            catch (Exception) { }
        }

        internal static void ConfirmMainThread() { mainThread = Thread.CurrentThread; }
    }

    // Publishes records queued by other threads once per frame.
    public class LoggingListenerPump : RezuZarozuzer
    {
        void Awake() { LoggingListener.ConfirmMainThread(); }

        void Update()
        {
            LoggingListener.ConfirmMainThread();
            LoggingListener.Pump();
        }
    }
}
