using System;
using System.Threading;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.JavaBridge
{
    // Script code implementing Java interfaces: Java calls come back by name, on Java's threads.
    [TestFixture]
    public class JavaProxiesTests
    {
        class Doubler : AndroidJavaProxy
        {
            public Doubler() : base("bridgetest.Listener") {}

            public int onValue(int value)
            {
                return 2 * value;
            }
        }

        class Failing : AndroidJavaProxy
        {
            public Failing() : base("bridgetest.Listener") {}

            public int onValue(int value)
            {
                throw new InvalidOperationException("no value " + value);
            }
        }

        int[] before;
        AndroidJavaClass callers;

        [SetUp]
        public void FindCallers()
        {
            before = JavaHost.SettledCounts();
            callers = new AndroidJavaClass("bridgetest.Callers");
        }

        [TearDown]
        public void NothingIsLeftHeld()
        {
            callers.Dispose();
            CollectionAssert.AreEqual(before, JavaHost.SettledCounts());
        }

        [Test]
        public void JavaCallingAScriptListenerGetsItsAnswer()
        {
            NAssert.AreEqual(42, callers.CallStatic<int>("callListener", new Doubler(), 21));
        }

        [Test]
        public void AScriptExceptionReachesJavaAndTheScriptCaller()
        {
            AndroidJavaException raised = NAssert.Throws<AndroidJavaException>(
                () => callers.CallStatic<int>("callListener", new Failing(), 3));
            StringAssert.StartsWith("java.lang.RuntimeException: Failing.onValue(System.Int32)", raised.Message);
        }

        [Test]
        public void ARunnableRunsOnTheJavaThread()
        {
            int mainThread = Thread.CurrentThread.ManagedThreadId;
            int ranOn = mainThread;
            string javaThread = callers.CallStatic<string>("threadOfRun",
                new AndroidJavaRunnable(() => { ranOn = Thread.CurrentThread.ManagedThreadId; }));
            NAssert.AreEqual("bridge runnable", javaThread);
            NAssert.AreNotEqual(mainThread, ranOn);
        }

        [Test]
        public void ThreeJavaThreadsCallAProxyWhileScriptCodeCollects()
        {
            using (AndroidJavaObject running = callers.CallStatic<AndroidJavaObject>("start", new Doubler(), 3, 1000))
            {
                // Bounded: the threads make 3,000 calls; the collections only need to overlap them.
                for (int round = 0; round < 100000 && !running.Call<bool>("done"); ++round)
                    GC.Collect();
                NAssert.AreEqual(3000L, running.Call<long>("join"), running.Call<string>("failure"));
            }
        }
    }
}
