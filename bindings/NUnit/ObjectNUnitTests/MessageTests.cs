using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace ObjectNUnitTests
{
    // SendMessage, SendMessageUpwards and BroadcastMessage with their receiver rule; scriptable
    // objects.
    [TestFixture]
    public class MessageTests : ObjectTestBase
    {
        GameObject root, child;
        ProbeBehaviour rootProbe, childProbe;

        [SetUp]
        public void MakeReceivers()
        {
            root = Make("root");
            child = MakeChild("child", root);
            rootProbe = root.AddComponent<ProbeBehaviour>();
            childProbe = child.AddComponent<ProbeBehaviour>();
        }

        [Test]
        public void SendMessageReachesOnlyTheGameObject()
        {
            root.SendMessage("Ping", 5);
            CollectionAssert.AreEqual(new[] { "root:5" }, rootProbe.received);
            CollectionAssert.IsEmpty(childProbe.received);
            rootProbe.SendMessage("Poke");
            CollectionAssert.AreEqual(new[] { "root:5", "root:poke" }, rootProbe.received);
        }

        [Test]
        public void UpwardsAndBroadcastFollowTheHierarchy()
        {
            child.SendMessageUpwards("Ping", "up");
            CollectionAssert.AreEqual(new[] { "child:up" }, childProbe.received);
            CollectionAssert.AreEqual(new[] { "root:up" }, rootProbe.received);
            rootProbe.BroadcastMessage("Ping", "down");
            CollectionAssert.AreEqual(new[] { "root:up", "root:down" }, rootProbe.received);
            CollectionAssert.AreEqual(new[] { "child:up", "child:down" }, childProbe.received);
        }

        [Test]
        public void InactiveGameObjectsReceiveNothing()
        {
            child.SetActive(false);
            root.BroadcastMessage("Ping", 1, SendMessageOptions.DontRequireReceiver);
            CollectionAssert.AreEqual(new[] { "root:1" }, rootProbe.received);
            CollectionAssert.IsEmpty(childProbe.received);
        }

        // The options are not read: a message without receiver passes silently either way.
        [TestCase("SendMessage")]
        [TestCase("SendMessageUpwards")]
        [TestCase("BroadcastMessage")]
        public void AMessageWithoutReceiverPassesSilentlyWhateverTheOptions(string kind)
        {
            Action<string, SendMessageOptions> send = null;
            switch (kind)
            {
                case "SendMessage": send = (n, o) => child.SendMessage(n, o); break;
                case "SendMessageUpwards": send = (n, o) => child.SendMessageUpwards(n, o); break;
                case "BroadcastMessage": send = (n, o) => child.BroadcastMessage(n, o); break;
            }
            send("NoSuchMethod", SendMessageOptions.DontRequireReceiver);
            send("NoSuchMethod", SendMessageOptions.RequireReceiver);
            send("NoSuchMethod", (SendMessageOptions)7);
            Assert.AreEqual(0, Engine.ObjectLogCount("has no receiver"));
            send("Poke", SendMessageOptions.DontRequireReceiver);
            CollectionAssert.AreEqual(new[] { "child:poke" }, childProbe.received, "the options do not stop a receiver either");
        }

        [Test]
        public void AReceiverThatDestroysItsGameObjectEndsTheSending()
        {
            GameObject doomed = Make("doomed");
            doomed.AddComponent<SelfDestroyingBehaviour>();
            ProbeBehaviour later = doomed.AddComponent<ProbeBehaviour>();
            doomed.SendMessage("Ping", 1);
            Assert.IsTrue(doomed == null);
            Assert.IsTrue(later == null);
            Assert.AreEqual(0, Engine.ObjectLogCount("has no receiver"));
        }

        [Test]
        public void ScriptableObjectsFromCreateInstanceAndFromNew()
        {
            ProbeAsset created = Keep(ScriptableObject.CreateInstance<ProbeAsset>());
            Assert.IsTrue(created != null);
            Assert.AreNotEqual(0, created.GetInstanceID());
            Assert.AreEqual(0, Engine.ObjectLogCount("must be instantiated using the ScriptableObject.CreateInstance method"));

            ProbeAsset made = Keep(new ProbeAsset());
            Assert.IsTrue(made != null, "new gives the wrapper its engine object");
            Assert.AreNotEqual(0, made.GetInstanceID());
            Assert.AreEqual(1, Engine.ObjectLogCount(
                "ObjectNUnitTests.ProbeAsset must be instantiated using the ScriptableObject.CreateInstance method instead of new ProbeAsset."));
            CollectionAssert.IsSubsetOf(new[] { created, made }, Object.FindObjectsOfType<ProbeAsset>());
        }

        [Test]
        public void CreateInstanceOfAnUnknownClassIsNull()
        {
            Assert.IsNull(ScriptableObject.CreateInstance("NoSuchScriptableClass"));
            Assert.AreEqual(1, Engine.ObjectLogCount("Instance of NoSuchScriptableClass couldn't be created because there is no script with that name."));
            Assert.IsNull(ScriptableObject.CreateInstance((Type)null));
        }
    }
}
