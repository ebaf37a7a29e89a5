using System;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.ScriptComponents
{
    // Delayed calls by method name. The probe logs "ping"/"pong" with the frame number.
    [TestFixture]
    public class InvokeTests : ScriptComponentFixture
    {
        InvokeProbe m_Probe;

        [SetUp]
        public void AddProbe()
        {
            m_Probe = Add<InvokeProbe>();
        }

        [Test]
        public void InvokeCallsOnceWhenTheDelayHasPassed()
        {
            m_Probe.Invoke("Ping", 0.25f);
            Assert.IsTrue(m_Probe.IsInvoking("Ping"));
            Assert.IsTrue(m_Probe.IsInvoking());
            Assert.IsFalse(m_Probe.IsInvoking("Pong"));
            Frames(5);
            Assert.AreEqual("ping3", Journal.Text);
            Assert.IsFalse(m_Probe.IsInvoking());
        }

        [Test]
        public void RepeatRateZeroCallsOnce()
        {
            m_Probe.InvokeRepeating("Ping", 0.0f, 0.0f);
            Frames(4);
            Assert.AreEqual("ping1", Journal.Text);
        }

        [Test]
        public void RepeatingCallsGoOnWhileDisabledUntilCancelled()
        {
            m_Probe.enabled = false;
            m_Probe.InvokeRepeating("Ping", 0.0f, 0.5f);
            Frames(11);
            Assert.AreEqual("ping1,ping5,ping10", Journal.Text);
            m_Probe.CancelInvoke("Ping");
            Frames(6);
            Assert.AreEqual("ping1,ping5,ping10", Journal.Text);
            Assert.IsFalse(m_Probe.IsInvoking("Ping"));
        }

        [TestCase(-1.0f)]
        [TestCase(0.000001f)]
        [TestCase(0.00001f)]
        public void ABadRepeatRateRaisesAndSchedulesNothing(float rate)
        {
            DerudException raised = Assert.Throws<DerudException>(() => m_Probe.InvokeRepeating("Ping", 0.0f, rate));
            Assert.AreEqual("Invoke repeat rate has to be larger than 0.00001F)", raised.Message);
            Assert.IsFalse(m_Probe.IsInvoking());
        }

        [Test]
        public void CancelByNameCancelsEveryInvocationOfThatNameAndNoOther()
        {
            m_Probe.Invoke("Ping", 0.1f);
            m_Probe.Invoke("Ping", 0.2f);
            m_Probe.Invoke("Pong", 0.2f);
            m_Probe.CancelInvoke("Ping");
            Assert.IsFalse(m_Probe.IsInvoking("Ping"));
            Assert.IsTrue(m_Probe.IsInvoking("Pong"));
            Frames(3);
            Assert.AreEqual("pong2", Journal.Text);
        }

        [Test]
        public void CancelWithoutNameCancelsEverything()
        {
            m_Probe.Invoke("Ping", 0.1f);
            m_Probe.InvokeRepeating("Pong", 0.1f, 0.1f);
            m_Probe.CancelInvoke();
            Assert.IsFalse(m_Probe.IsInvoking());
            Frames(3);
            Assert.AreEqual("", Journal.Text);
        }

        [Test]
        public void CancelOnOneComponentLeavesAnotherAlone()
        {
            InvokeProbe other = Add<InvokeProbe>();
            other.Invoke("Ping", 0.1f);
            m_Probe.Invoke("Ping", 0.1f);
            m_Probe.CancelInvoke("Ping");
            Assert.IsTrue(other.IsInvoking("Ping"));
            Frames(1);
            Assert.AreEqual("ping1", Journal.Text);
        }

        [TestCase("NeedsArgument")]
        [TestCase("NoSuchMethod")]
        [TestCase(null)]
        public void ANameWithoutParameterlessMethodDoesNothing(string name)
        {
            m_Probe.Invoke(name, 0.0f);
            Frames(2);
            Assert.AreEqual("", Journal.Text);
        }

        [TestCase("Invoke")]
        [TestCase("InvokeRepeating")]
        [TestCase("CancelInvoke")]
        [TestCase("CancelInvokeAll")]
        [TestCase("IsInvoking")]
        [TestCase("IsInvokingAll")]
        public void OnADestroyedComponentEveryMemberRaisesNullReference(string member)
        {
            DerudTesting.Engine.DestroyImmediate(m_Probe.GetInstanceID());
            NullReferenceException raised = Assert.Throws<NullReferenceException>(() => Call(m_Probe, member));
            Assert.AreEqual("", raised.Message);
        }

        static void Call(InvokeProbe probe, string member)
        {
            switch (member)
            {
                case "Invoke": probe.Invoke("Ping", 0.0f); break;
                case "InvokeRepeating": probe.InvokeRepeating("Ping", 0.0f, 1.0f); break;
                case "CancelInvoke": probe.CancelInvoke("Ping"); break;
                case "CancelInvokeAll": probe.CancelInvoke(); break;
                case "IsInvoking": probe.IsInvoking("Ping"); break;
                case "IsInvokingAll": probe.IsInvoking(); break;
                default: throw new ArgumentException(member);
            }
        }
    }
}
