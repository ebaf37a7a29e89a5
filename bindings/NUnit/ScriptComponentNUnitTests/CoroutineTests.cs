using System;
using System.Collections;
using System.Runtime.CompilerServices;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.ScriptComponents
{
    // Starting and stopping coroutines, and what goes wrong on the way.
    [TestFixture]
    public class CoroutineTests : ScriptComponentFixture
    {
        CoroutineProbe m_Probe;

        [SetUp]
        public void AddProbe()
        {
            m_Probe = Add<CoroutineProbe>();
            Journal.Clear();
        }

        [Test]
        public void TheFirstStepRunsInsideStartCoroutine()
        {
            Coroutine routine = m_Probe.StartCoroutine(m_Probe.YieldNull());
            Assert.IsNotNull(routine);
            Assert.AreEqual("n0", Journal.Text);
        }

        [Test]
        public void ACoroutineThatEndsInItsFirstStepGivesNoCoroutineObject()
        {
            Assert.IsNull(m_Probe.StartCoroutine(m_Probe.NoYield()));
            Assert.IsNull(m_Probe.StartCoroutine("NoYield"));
            Assert.AreEqual("x0,x0", Journal.Text);
        }

        [TestCase(3, "count3@0")]
        [TestCase(2.75, "count2@0")]
        [TestCase(1.5f, "count1@0")]
        [TestCase("word", "text word@0")]
        public void StartByNamePassesTheConvertedValue(object value, string expected)
        {
            string method = value is string ? "WithText" : "WithCount";
            Assert.IsNotNull(m_Probe.StartCoroutine(method, value));
            Assert.AreEqual(expected, Journal.Text);
        }

        [Test]
        public void StartByNameWithoutValueOnAMethodThatNeedsOneLogsAndStartsNothing()
        {
            Coroutine routine = null;
            string[] logged = Logged(() => routine = m_Probe.StartCoroutine("WithCount"));
            Assert.IsNull(routine);
            Assert.AreEqual(1, CountContaining(logged, "Calling function WithCount with no parameters but the function requires 1."),
                            string.Join("\n", logged));
            Assert.AreEqual("", Journal.Text);
        }

        [Test]
        public void StartByNameWithoutValueAndWithNullReachTheSameCall()
        {
            m_Probe.StartCoroutine("WithNoParameter");
            m_Probe.StartCoroutine("WithNoParameter", null);
            Assert.AreEqual("np0,np0", Journal.Text);
        }

        [Test]
        public void StartByAnUnknownNameLogs()
        {
            Coroutine routine = null;
            string[] logged = Logged(() => routine = m_Probe.StartCoroutine("NoSuchMethod"));
            Assert.IsNull(routine);
            Assert.AreEqual(1, CountContaining(logged, "Coroutine 'NoSuchMethod' couldn't be started!"));
        }

        [Test]
        public void NothingStartsOnAnInactiveGameObject()
        {
            Engine.ActivateGameObject(m_GameObject, false);
            Coroutine byEnumerator = null;
            Coroutine byName = null;
            string[] logged = Logged(() =>
            {
                byEnumerator = m_Probe.StartCoroutine(m_Probe.YieldNull());
                byName = m_Probe.StartCoroutine("YieldNull");
            });
            Assert.IsNull(byEnumerator);
            Assert.IsNull(byName);
            Assert.AreEqual(1, CountContaining(logged, "Coroutine couldn't be started because the the game object 'probe' is inactive!"));
            Assert.AreEqual(1, CountContaining(logged, "Coroutine 'YieldNull' couldn't be started because the the game object 'probe' is inactive!"));
            Assert.AreEqual("disable", Journal.Text);
        }

        [TestCase("ByCoroutine")]
        [TestCase("ByEnumerator")]
        [TestCase("All")]
        public void StoppingEndsTheCoroutineBeforeItsNextStep(string how)
        {
            IEnumerator forever = m_Probe.Forever();
            Coroutine routine = m_Probe.StartCoroutine(forever);
            Frames(1);
            if (how == "ByCoroutine")
                m_Probe.StopCoroutine(routine);
            else if (how == "ByEnumerator")
                m_Probe.StopCoroutine(forever);
            else
                m_Probe.StopAllCoroutines();
            Frames(2);
            Assert.AreEqual("t0,F1,U1,t1,L1,F2,U2,L2,F3,U3,L3", Journal.Text);
        }

        [Test]
        public void StopByNameStopsOnlyCoroutinesStartedByThatName()
        {
            m_Probe.StartCoroutine(m_Probe.Forever());
            m_Probe.StartCoroutine("YieldNull");
            m_Probe.StopCoroutine("Forever");
            m_Probe.StopCoroutine("YieldNull");
            Frames(1);
            // The enumerator-started one has no method name and keeps running.
            Assert.AreEqual("t0,n0,F1,U1,t1,L1", Journal.Text);
        }

        [Test]
        public void StopByNameEndsEveryWaitingCoroutineOfThatName()
        {
            // Every pending wait of that name is cancelled, which ends those coroutines; the
            // first of the component's list is stopped besides.
            m_Probe.StartCoroutine("YieldNull");
            m_Probe.StartCoroutine("YieldNull");
            m_Probe.StopCoroutine("YieldNull");
            Frames(1);
            Assert.AreEqual("n0,n0,F1,U1,L1", Journal.Text);
        }

        [Test]
        public void ACoroutineMayStopItselfByName()
        {
            m_Probe.StartCoroutine("StopsItself");
            Frames(3);
            Assert.AreEqual("s0,F1,U1,s1,L1,F2,U2,L2,F3,U3,L3", Journal.Text);
        }

        [Test]
        public void StoppingACoroutineOfAnotherComponentLeavesItRunning()
        {
            CoroutineProbe other = Add<CoroutineProbe>();
            Journal.Clear();
            Coroutine routine = other.StartCoroutine(other.Inner());
            m_Probe.StopCoroutine(routine);
            Frames(1);
            StringAssert.Contains("i1", Journal.Text);
        }

        [Test]
        public void DeactivatingTheGameObjectStopsItsCoroutinesButDisablingDoesNot()
        {
            m_Probe.StartCoroutine(m_Probe.Forever());
            m_Probe.enabled = false;
            Frames(1);
            m_Probe.enabled = true;
            Engine.ActivateGameObject(m_GameObject, false);
            Engine.ActivateGameObject(m_GameObject, true);
            Frames(1);
            Assert.AreEqual("t0,disable,t1,enable,disable,enable,F2,U2,L2", Journal.Text);
        }

        [Test]
        public void DestroyingTheOwnerEndsItsCoroutines()
        {
            CollectCoroutineObjects();
            int before = Engine.LiveCoroutineCount();
            m_Probe.StartCoroutine(m_Probe.Forever());
            m_Probe.StartCoroutine(m_Probe.Nested());
            Assert.AreEqual(before + 3, Engine.LiveCoroutineCount());
            Engine.DestroyImmediate(m_Probe.GetInstanceID());
            Frames(1);
            Assert.AreEqual("t0,p0,i0,disable", Journal.Text);
            // Script Coroutine objects may still hold records until they are finalised.
            CollectCoroutineObjects();
            Assert.AreEqual(before, Engine.LiveCoroutineCount());
        }

        [Test]
        public void AFinalisedCoroutineObjectFreesTheRecordOnceTheCoroutineEnded()
        {
            CollectCoroutineObjects();
            int before = Engine.LiveCoroutineCount();
            StartAndForget(m_Probe);
            CollectCoroutineObjects();
            // Still running: the record stays until its last native release.
            Assert.AreEqual(before + 1, Engine.LiveCoroutineCount());
            Frames(1);
            Assert.AreEqual("t0,F1,U1,t1,L1", Journal.Text);
            m_Probe.StopAllCoroutines();
            // The collector may have kept the object (it scans the stack conservatively): either
            // release order ends with the record freed.
            CollectCoroutineObjects();
            Assert.AreEqual(before, Engine.LiveCoroutineCount());
        }

        [Test]
        public void AnEndedCoroutineKeepsItsRecordWhileItsObjectLives()
        {
            CollectCoroutineObjects();
            int before = Engine.LiveCoroutineCount();
            Assert.AreEqual(before + 1, RunInnerToItsEnd(m_Probe));
            CollectCoroutineObjects();
            Assert.AreEqual(before, Engine.LiveCoroutineCount());
        }

        // The live count while the ended coroutine's object is still held.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static int RunInnerToItsEnd(CoroutineProbe probe)
        {
            Coroutine routine = probe.StartCoroutine(probe.Inner());
            Frames(1);
            int live = Engine.LiveCoroutineCount();
            // Stopping an ended coroutine through its object is harmless.
            probe.StopCoroutine(routine);
            StringAssert.EndsWith("i1,L1", Journal.Text);
            return live;
        }

        [TestCase("StartEnumerator")]
        [TestCase("StartName")]
        [TestCase("StartNullNameWithValue")]
        [TestCase("StopEnumerator")]
        [TestCase("StopCoroutineObject")]
        public void ANullArgumentRaisesNullReferenceNamedNull(string call)
        {
            NullReferenceException raised = Assert.Throws<NullReferenceException>(() => CallWithNull(m_Probe, call));
            Assert.AreEqual("(null)", raised.Message);
        }

        [TestCase("StartEnumerator", "(null)")]
        [TestCase("StartName", "(null)")]
        [TestCase("StopEnumerator", "(null)")]
        [TestCase("StopCoroutineObject", "(null)")]
        [TestCase("StartEnumeratorValue", "")]
        [TestCase("StartNameValue", "")]
        [TestCase("StopEnumeratorValue", "")]
        [TestCase("StopName", "")]
        [TestCase("StopAll", "")]
        public void OnADestroyedComponentTheArgumentIsCheckedFirst(string call, string message)
        {
            Engine.DestroyImmediate(m_Probe.GetInstanceID());
            NullReferenceException raised = Assert.Throws<NullReferenceException>(() => CallWithNull(m_Probe, call));
            Assert.AreEqual(message, raised.Message);
        }

        static void CallWithNull(CoroutineProbe probe, string call)
        {
            switch (call)
            {
                case "StartEnumerator": probe.StartCoroutine((IEnumerator)null); break;
                case "StartName": probe.StartCoroutine((string)null); break;
                case "StartNullNameWithValue": probe.StartCoroutine((string)null, 5); break;
                case "StopEnumerator": probe.StopCoroutine((IEnumerator)null); break;
                case "StopCoroutineObject": probe.StopCoroutine((Coroutine)null); break;
                case "StartEnumeratorValue": probe.StartCoroutine(probe.YieldNull()); break;
                case "StartNameValue": probe.StartCoroutine("YieldNull", null); break;
                case "StopEnumeratorValue": probe.StopCoroutine(probe.YieldNull()); break;
                case "StopName": probe.StopCoroutine("YieldNull"); break;
                case "StopAll": probe.StopAllCoroutines(); break;
                default: throw new ArgumentException(call);
            }
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void StartAndForget(CoroutineProbe probe)
        {
            probe.StartCoroutine(probe.Forever());
        }

        // Finalises unreachable Coroutine objects; their releases reach the engine on the main
        // thread (LiveCoroutineCount applies them).
        static void CollectCoroutineObjects()
        {
            for (int i = 0; i < 3; ++i)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
        }
    }
}
