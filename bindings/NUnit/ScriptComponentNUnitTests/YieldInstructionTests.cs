using System;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.ScriptComponents
{
    // When each yield kind resumes its coroutine, against the frame order: fixed step (F), Update
    // (U), LateUpdate (L). A coroutine's marks carry the frame number in which they ran; the
    // coroutines start between frames (frame 0).
    [TestFixture]
    public class YieldInstructionTests : ScriptComponentFixture
    {
        CoroutineProbe m_Probe;

        [SetUp]
        public void AddProbe()
        {
            m_Probe = Add<CoroutineProbe>();
            Frames(1);
            Journal.Clear();
        }

        // Every expected journal starts in frame 1 (the set-up ran one frame already).
        [TestCase("YieldNull", 2, "n1,F2,U2,n2,L2,F3,U3,n3,L3")]
        [TestCase("Fixed", 1, "f1,F2,f2,U2,L2")]
        [TestCase("EndOfFrame", 1, "e1,F2,U2,L2,e2")]
        [TestCase("Nested", 1, "p1,i1,F2,U2,i2,p2,L2")]
        [TestCase("AwaitsCoroutine", 1, "o1,i1,F2,U2,i2,o2,L2")]
        [TestCase("Custom", 2, "c1,k2@1,F2,U2,k1@2,L2,F3,U3,k0@3,c3,L3")]
        public void ResumesInTheDocumentedPass(string routine, int frames, string expected)
        {
            Assert.IsNotNull(m_Probe.StartCoroutine(routine));
            Frames(frames);
            Assert.AreEqual(expected, Journal.Text);
        }

        [TestCase(0.0f, "w1,F2,U2,w2,L2,F3,U3,L3,F4,U4,L4")]
        [TestCase(0.25f, "w1,F2,U2,L2,F3,U3,L3,F4,U4,w4,L4")]
        public void WaitForSecondsResumesAfterUpdateOnceTheTimeHasPassed(float seconds, string expected)
        {
            // Zero seconds still waits for the next frame.
            m_Probe.StartCoroutine("Seconds", seconds);
            Frames(3);
            Assert.AreEqual(expected, Journal.Text);
        }

        [Test]
        public void WaitUntilAlreadyTrueResumesInTheNextFrameNotInTheSameStep()
        {
            m_Probe.flag = true;
            m_Probe.StartCoroutine("Until");
            Assert.AreEqual("u1", Journal.Text);
            Frames(1);
            Assert.AreEqual("u1,F2,U2,u2,L2", Journal.Text);
        }

        [Test]
        public void WaitUntilResumesInTheStepInWhichThePredicateBecomesTrue()
        {
            m_Probe.StartCoroutine("Until");
            Frames(2);
            m_Probe.flag = true;
            Frames(1);
            Assert.AreEqual("u1,F2,U2,L2,F3,U3,L3,F4,U4,u4,L4", Journal.Text);
        }

        [Test]
        public void WaitWhileResumesOnceThePredicateTurnsFalse()
        {
            m_Probe.flag = true;
            m_Probe.StartCoroutine("While");
            Frames(1);
            m_Probe.flag = false;
            Frames(1);
            Assert.AreEqual("h1,F2,U2,L2,F3,U3,h3,L3", Journal.Text);
        }

        [Test]
        public void ANullPredicateRaisesInsideTheWaitAndTheOuterCoroutineGoesOn()
        {
            string[] logged = Logged(() => m_Probe.StartCoroutine("NullPredicate"));
            Assert.AreEqual(1, CountContaining(logged, "NullReferenceException"), string.Join("\n", logged));
            Frames(1);
            Assert.AreEqual("z1,F2,U2,z2,L2", Journal.Text);
        }

        [Test]
        public void YieldingAFinishedCoroutineContinuesAtOnce()
        {
            m_Probe.shared = m_Probe.StartCoroutine("Inner");
            Frames(1);
            Journal.Clear();
            m_Probe.StartCoroutine("AwaitsShared");
            Assert.AreEqual("a2,a2", Journal.Text);
        }

        [Test]
        public void OnlyOneCoroutineMayWaitForAnother()
        {
            m_Probe.shared = m_Probe.StartCoroutine("Inner");
            m_Probe.StartCoroutine("AwaitsShared");
            string[] logged = Logged(() => m_Probe.StartCoroutine("AwaitsShared"));
            Assert.AreEqual(1, CountContaining(logged, "Another coroutine is already waiting for this coroutine!"));
            Frames(1);
            // The second waiter ended at its yield; the first resumes with the awaited one.
            Assert.AreEqual("i1,a1,a1,F2,U2,i2,a2,L2", Journal.Text);
        }
    }
}
