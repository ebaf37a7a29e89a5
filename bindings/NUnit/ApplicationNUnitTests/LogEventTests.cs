using System;
using System.Collections.Generic;
using System.Threading;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Debug = VuzerAroved.Debug;

#pragma warning disable 618 // the obsolete registrations are tested as they are

namespace DerudTests.ApplicationApi
{
    // What one handler received, with the thread it ran on.
    class ReceivedLog
    {
        public readonly List<string> messages = new List<string>();
        public readonly List<LogType> types = new List<LogType>();
        public readonly List<int> threads = new List<int>();
        readonly string m_Marker;

        public ReceivedLog(string marker)
        {
            m_Marker = marker;
        }

        // Only the test's own messages count: the engine may log others meanwhile.
        public void Handler(string condition, string stackTrace, LogType type)
        {
            if (!condition.StartsWith(m_Marker))
                return;
            lock (messages)
            {
                messages.Add(condition);
                types.Add(type);
                threads.Add(Thread.CurrentThread.ManagedThreadId);
            }
        }
    }

    // The two log events and the obsolete registrations, over the engine's log forwarder.
    [TestFixture]
    public class LogEventTests
    {
        readonly List<Application.LogCallback> m_Added = new List<Application.LogCallback>();
        readonly List<Application.LogCallback> m_AddedThreaded = new List<Application.LogCallback>();

        void AddMain(Application.LogCallback handler)
        {
            Application.logMessageReceived += handler;
            m_Added.Add(handler);
        }

        void AddThreaded(Application.LogCallback handler)
        {
            Application.logMessageReceivedThreaded += handler;
            m_AddedThreaded.Add(handler);
        }

        [TearDown]
        public void RemoveHandlers()
        {
            foreach (Application.LogCallback handler in m_Added)
                Application.logMessageReceived -= handler;
            foreach (Application.LogCallback handler in m_AddedThreaded)
                Application.logMessageReceivedThreaded -= handler;
            m_Added.Clear();
            m_AddedThreaded.Clear();
            Application.RegisterLogCallback(null);
        }

        static string Marker(string name)
        {
            return "[" + name + "] ";
        }

        // Where a message is logged from, and which handlers must see it.
        public enum Origin
        {
            MainThread,
            ScriptThread,
            NativeThread,
        }

        static void LogFrom(Origin origin, string message)
        {
            switch (origin)
            {
                case Origin.MainThread:
                    Debug.Log(message);
                    break;
                case Origin.ScriptThread:
                    Thread thread = new Thread(() => Debug.Log(message));
                    thread.Start();
                    thread.Join();
                    break;
                case Origin.NativeThread:
                    Engine.LogFromNativeThread(message);
                    break;
            }
        }

        [TestCase(Origin.MainThread, true)]
        [TestCase(Origin.ScriptThread, false)]
        [TestCase(Origin.NativeThread, false)]
        public void MessageReachesTheMainHandlerOnlyFromTheMainThreadAndTheThreadedOneAlways(Origin origin, bool mainSees)
        {
            string marker = Marker("origin " + origin);
            ReceivedLog main = new ReceivedLog(marker);
            ReceivedLog threaded = new ReceivedLog(marker);
            List<string> order = new List<string>();
            AddMain((c, s, t) => { if (c.StartsWith(marker)) order.Add("main"); });
            AddThreaded((c, s, t) => { if (c.StartsWith(marker)) lock (order) order.Add("threaded"); });
            AddMain(main.Handler);
            AddThreaded(threaded.Handler);

            LogFrom(origin, marker + "hello");

            NAssert.AreEqual(mainSees ? 1 : 0, main.messages.Count);
            NAssert.AreEqual(new[] { marker + "hello" }, threaded.messages.ToArray());
            NAssert.AreEqual(LogType.Log, threaded.types[0]);
            NAssert.AreEqual(mainSees, threaded.threads[0] == Thread.CurrentThread.ManagedThreadId);
            NAssert.AreEqual(mainSees ? new[] { "main", "threaded" } : new[] { "threaded" }, order.ToArray());
        }

        [Test]
        public void NativeThreadIsDetachedAfterItsMessage()
        {
            string marker = Marker("detach");
            ReceivedLog threaded = new ReceivedLog(marker);
            AddThreaded(threaded.Handler);
            int before = Engine.AttachedScriptThreadCount();
            Engine.LogFromNativeThread(marker + "one");
            Engine.LogFromNativeThread(marker + "two");
            NAssert.AreEqual(2, threaded.messages.Count);
            NAssert.AreEqual(before, Engine.AttachedScriptThreadCount());
        }

        [Test]
        public void NativeThreadMessageIsSkippedWhenNoThreadCanBeAttached()
        {
            string marker = Marker("table full");
            ReceivedLog threaded = new ReceivedLog(marker);
            AddThreaded(threaded.Handler);
            int before = Engine.AttachedScriptThreadCount();
            NAssert.AreEqual(4 - before, Engine.LogFromNativeThreadWhileAttachTableIsFull(marker + "skipped"));
            NAssert.AreEqual(0, threaded.messages.Count);
            Engine.LogFromNativeThread(marker + "delivered");
            NAssert.AreEqual(new[] { marker + "delivered" }, threaded.messages.ToArray());
            NAssert.AreEqual(before, Engine.AttachedScriptThreadCount());
        }

        [Test]
        public void LogTypesReachHandlers()
        {
            string marker = Marker("types");
            ReceivedLog main = new ReceivedLog(marker);
            AddMain(main.Handler);
            LoggedMessages.During(() =>
            {
                Debug.Log(marker + "log");
                Debug.LogWarning(marker + "warning");
                Debug.LogError(marker + "error");
            });
            NAssert.AreEqual(new[] { LogType.Log, LogType.Warning, LogType.Error }, main.types.ToArray());
        }

        [Test]
        public void AddingHandlersRegistersTheForwarderOnceAndRemovingKeepsIt()
        {
            AddMain((c, s, t) => { });
            AddMain((c, s, t) => { });
            AddThreaded((c, s, t) => { });
            NAssert.AreEqual(1, Engine.LogForwarderRegistrationCount());
            RemoveHandlers();
            NAssert.IsTrue(Engine.IsLogForwarderRegistered());
            Debug.Log(Marker("nobody") + "no handler left");
        }

        [Test]
        public void SecondRegisterLogCallbackReplacesTheFirstAndLeavesEventHandlers()
        {
            string marker = Marker("replace");
            ReceivedLog first = new ReceivedLog(marker);
            ReceivedLog second = new ReceivedLog(marker);
            ReceivedLog viaEvent = new ReceivedLog(marker);
            AddMain(viaEvent.Handler);
            Application.RegisterLogCallback(first.Handler);
            Debug.Log(marker + "a");
            Application.RegisterLogCallbackThreaded(second.Handler);
            Debug.Log(marker + "b");

            NAssert.AreEqual(new[] { marker + "a" }, first.messages.ToArray());
            NAssert.AreEqual(new[] { marker + "b" }, second.messages.ToArray());
            NAssert.AreEqual(new[] { marker + "a", marker + "b" }, viaEvent.messages.ToArray());
        }

        [Test]
        public void RegisterLogCallbackNullRemovesTheObsoleteHandler()
        {
            string marker = Marker("null");
            ReceivedLog handler = new ReceivedLog(marker);
            Application.RegisterLogCallback(handler.Handler);
            Application.RegisterLogCallback(null);
            Debug.Log(marker + "after");
            NAssert.AreEqual(0, handler.messages.Count);
        }

        [Test]
        public void HandlerThatLogsIsNotCalledAgainForItsOwnMessage()
        {
            string marker = Marker("logs");
            int calls = 0;
            AddMain((c, s, t) =>
            {
                if (!c.StartsWith(marker))
                    return;
                ++calls;
                Debug.Log(marker + "from the handler");
            });
            Debug.Log(marker + "outer");
            NAssert.AreEqual(1, calls);
        }

        [Test]
        public void HandlerThatThrowsEndsTheDispatchWithoutRecursion()
        {
            string marker = Marker("throws");
            int throwing = 0;
            ReceivedLog after = new ReceivedLog(marker);
            ReceivedLog threaded = new ReceivedLog(marker);
            AddMain((c, s, t) =>
            {
                if (!c.StartsWith(marker))
                    return;
                ++throwing;
                throw new InvalidOperationException("handler failed");
            });
            AddMain(after.Handler);
            AddThreaded(threaded.Handler);
            Debug.Log(marker + "boom");
            Debug.Log(marker + "again");
            NAssert.AreEqual(2, throwing);
            NAssert.AreEqual(0, after.messages.Count);
            NAssert.AreEqual(0, threaded.messages.Count);
        }
    }
}
