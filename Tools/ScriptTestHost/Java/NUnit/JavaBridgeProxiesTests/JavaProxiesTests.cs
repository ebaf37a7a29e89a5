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

        // The Java proxy keeps its script object until the JVM collects the proxy, whenever that
        // is: the interface class the script object holds is let go here, so the counts settle.
        static void Forget(AndroidJavaProxy proxy)
        {
            proxy.interfaceClass.Dispose();
        }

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
            Doubler doubler = new Doubler();
            NAssert.AreEqual(42, callers.CallStatic<int>("callListener", doubler, 21));
            Forget(doubler);
        }

        [Test]
        public void AScriptExceptionReachesJavaAndTheScriptCaller()
        {
            Failing failing = new Failing();
            AndroidJavaException raised = NAssert.Throws<AndroidJavaException>(
                () => callers.CallStatic<int>("callListener", failing, 3));
            Forget(failing);
            StringAssert.StartsWith("java.lang.RuntimeException: Failing.onValue(System.Int32)", raised.Message);
        }

        [Test]
        public void ARunnableRunsOnTheJavaThread()
        {
            int mainThread = Thread.CurrentThread.ManagedThreadId;
            int ranOn = mainThread;
            AndroidJavaRunnableProxy runnable = new AndroidJavaRunnableProxy(() => { ranOn = Thread.CurrentThread.ManagedThreadId; });
            string javaThread = callers.CallStatic<string>("threadOfRun", runnable);
            Forget(runnable);
            NAssert.AreEqual("bridge runnable", javaThread);
            NAssert.AreNotEqual(mainThread, ranOn);
        }

        [Test]
        public void ThreeJavaThreadsCallAProxyWhileScriptCodeCollects()
        {
            Doubler doubler = new Doubler();
            using (AndroidJavaObject running = callers.CallStatic<AndroidJavaObject>("start", doubler, 3, 1000))
            {
                // Bounded: the threads make 3,000 calls; the collections only need to overlap them.
                for (int round = 0; round < 100000 && !running.Call<bool>("done"); ++round)
                    GC.Collect();
                NAssert.AreEqual(3000L, running.Call<long>("join"), running.Call<string>("failure"));
            }
            Forget(doubler);
        }
    }
}
