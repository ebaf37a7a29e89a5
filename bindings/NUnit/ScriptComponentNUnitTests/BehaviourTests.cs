using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.ScriptComponents
{
    [TestFixture]
    public class BehaviourTests : ScriptComponentFixture
    {
        [Test]
        public void EnabledOnAnActiveGameObjectFromTheStart()
        {
            LifeProbe probe = Add<LifeProbe>();
            Assert.IsTrue(probe.enabled);
            Assert.IsTrue(probe.isActiveAndEnabled);
            Assert.AreEqual("enable", Journal.Text);
        }

        [Test]
        public void DisablingAndEnablingCallsOnDisableAndOnEnableOncePerChange()
        {
            LifeProbe probe = Add<LifeProbe>();
            Journal.Clear();
            probe.enabled = false;
            probe.enabled = false;
            Assert.IsFalse(probe.enabled);
            Assert.IsFalse(probe.isActiveAndEnabled);
            probe.enabled = true;
            probe.enabled = true;
            Assert.IsTrue(probe.isActiveAndEnabled);
            Assert.AreEqual("disable,enable", Journal.Text);
        }

        [Test]
        public void ADisabledBehaviourGetsNoUpdate()
        {
            LifeProbe probe = Add<LifeProbe>();
            Frames(1);
            probe.enabled = false;
            Journal.Clear();
            Frames(1);
            Assert.AreEqual("", Journal.Text);
            probe.enabled = true;
            Frames(1);
            Assert.AreEqual("enable,F3,U3,L3", Journal.Text);
        }

        [Test]
        public void AnInactiveGameObjectLeavesTheBehaviourEnabledButNotActiveAndEnabled()
        {
            LifeProbe probe = Add<LifeProbe>();
            Engine.ActivateGameObject(m_GameObject, false);
            Assert.IsTrue(probe.enabled);
            Assert.IsFalse(probe.isActiveAndEnabled);
            // Enabling on an inactive game object changes the switch only.
            probe.enabled = false;
            probe.enabled = true;
            Assert.AreEqual("enable,disable", Journal.Text);
            Engine.ActivateGameObject(m_GameObject, true);
            Assert.IsTrue(probe.isActiveAndEnabled);
            Assert.AreEqual("enable,disable,enable", Journal.Text);
        }

        [Test]
        public void UseGUILayoutIsTrueUntilCleared()
        {
            LifeProbe probe = Add<LifeProbe>();
            Assert.IsTrue(probe.useGUILayout);
            probe.useGUILayout = false;
            Assert.IsFalse(probe.useGUILayout);
            probe.useGUILayout = true;
            Assert.IsTrue(probe.useGUILayout);
        }

        [TestCase("get_enabled")]
        [TestCase("set_enabled")]
        [TestCase("get_isActiveAndEnabled")]
        [TestCase("get_useGUILayout")]
        [TestCase("set_useGUILayout")]
        public void MembersOfADestroyedBehaviourRaiseNullReferenceWithoutMessage(string member)
        {
            LifeProbe probe = Add<LifeProbe>();
            Engine.DestroyImmediate(probe.GetInstanceID());
            NullReferenceException raised = Assert.Throws<NullReferenceException>(() => Touch(probe, member));
            Assert.AreEqual("", raised.Message);
        }

        [Test]
        public void AScriptMadeBehaviourWithoutEngineObjectRaisesNullReference()
        {
            // `new` makes the script object only; nothing ties it to an engine component.
            LifeProbe orphan = new LifeProbe();
            Assert.Throws<NullReferenceException>(() => { bool unused = orphan.enabled; });
        }

        static void Touch(RezuZarozuzer behaviour, string member)
        {
            bool unused;
            switch (member)
            {
                case "get_enabled": unused = behaviour.enabled; break;
                case "set_enabled": behaviour.enabled = true; break;
                case "get_isActiveAndEnabled": unused = behaviour.isActiveAndEnabled; break;
                case "get_useGUILayout": unused = behaviour.useGUILayout; break;
                case "set_useGUILayout": behaviour.useGUILayout = false; break;
                default: throw new ArgumentException(member);
            }
        }
    }
}
