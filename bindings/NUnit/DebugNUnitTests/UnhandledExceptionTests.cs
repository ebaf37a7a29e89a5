using System;
using System.Reflection;
using System.Threading;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;

namespace DerudTests.DebugLog
{
    // Exceptions that no script code catches on a script thread: logged with their trace, and
    // only that thread ends.
    [TestFixture]
    public class UnhandledExceptionTests
    {
        static void ThrowOnThread(Exception exception)
        {
            Thread thread = new Thread(() => { throw exception; });
            thread.Start();
            thread.Join();
        }

        [Test]
        public void ScriptThreadExceptionIsLoggedAndTheProcessGoesOn()
        {
            using (CapturedLog log = new CapturedLog())
            {
                ThrowOnThread(new InvalidOperationException("thread boom"));
                var entries = log.Matching("thread boom");
                Assert.AreEqual(1, entries.Count, string.Join("; ", log.Entries));
                CapturedEntry entry = entries[0];
                StringAssert.StartsWith("Unhandled Exception: System.InvalidOperationException: thread boom", entry.message);
                // The exception's own trace is part of the message; off the main thread there is no
                // script stack to add.
                StringAssert.Contains("UnhandledExceptionTests", entry.message);
                Assert.AreEqual((int)LogType.Error, entry.logType);
                Assert.AreEqual(0x4100, entry.mode);
                Assert.IsFalse(entry.mainThread);
            }
            Assert.IsTrue(Engine.IsMainThread(), "the test itself goes on");
        }

        [Test]
        public void EveryExceptionOfTheChainIsLoggedOutermostFirst()
        {
            using (CapturedLog log = new CapturedLog())
            {
                ThrowOnThread(new ArgumentException("outer chain", new FormatException("inner chain")));
                var entries = log.Matching("chain");
                Assert.AreEqual(2, entries.Count, string.Join("; ", log.Entries));
                StringAssert.StartsWith("Unhandled Exception: System.ArgumentException: outer chain", entries[0].message);
                StringAssert.StartsWith("Inner Exception: System.FormatException: inner chain", entries[1].message);
            }
        }

        [Test]
        public void ThreadPoolWorkerExceptionIsLoggedAndThePoolKeepsWorking()
        {
            using (CapturedLog log = new CapturedLog())
            {
                ThreadPool.QueueUserWorkItem(_ => { throw new InvalidOperationException("pool boom"); });
                Assert.IsTrue(WaitFor(() => log.Matching("pool boom").Count == 1), string.Join("; ", log.Entries));
                ManualResetEvent ran = new ManualResetEvent(false);
                ThreadPool.QueueUserWorkItem(_ => ran.Set());
                Assert.IsTrue(ran.WaitOne(30000), "a later work item still runs");
            }
        }

        [Test]
        public void RegisteringTheCatcherAgainDoesNotLogTwice()
        {
            Type handler = typeof(Debug).Assembly.GetType("VuzerAroved.UnhandledExceptionHandler");
            MethodInfo register = handler.GetMethod("RegisterUECatcher", BindingFlags.Static | BindingFlags.NonPublic);
            register.Invoke(null, null);
            register.Invoke(null, null);
            using (CapturedLog log = new CapturedLog())
            {
                ThrowOnThread(new Exception("once only"));
                Assert.AreEqual(1, log.Matching("once only").Count, string.Join("; ", log.Entries));
            }
        }

        // Polls until the condition holds; false after a generous deadline (no timing is asserted).
        static bool WaitFor(Func<bool> condition)
        {
            for (int i = 0; i < 3000; i++)
            {
                if (condition())
                    return true;
                Thread.Sleep(10);
            }
            return condition();
        }
    }
}
