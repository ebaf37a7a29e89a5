using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.LegacyNetwork
{
    [TestFixture]
    public class ViewValueTests
    {
        [Test]
        public void ThePublicPlayerConstructorLogsAndGivesTheServer()
        {
            Engine.BeginLogCapture();
            NetworkPlayer player = new NetworkPlayer("10.0.0.1", 25000);
            Engine.EndLogCapture();
            Assert.AreEqual(1, Engine.LogEntryCount());
            Assert.AreEqual("0", player.ToString());
            Assert.IsTrue(player == new NetworkPlayer(), "the default value is the server as well");
            Assert.IsTrue(player != NetworkPlayer.unassigned);
            Assert.AreEqual("-1", NetworkPlayer.unassigned.ToString());
            Assert.IsTrue(player.Equals(new NetworkPlayer()));
            Assert.IsFalse(player.Equals(0), "only a boxed player equals a player");
            Assert.AreEqual(0.GetHashCode(), player.GetHashCode());
        }

        [Test]
        public void ViewIDsCompareAllThreeValues()
        {
            NetworkViewID zero = new NetworkViewID();
            Assert.IsTrue(zero == NetworkViewID.unassigned);
            NetworkViewID scene;
            Engine.NetworkSceneViewID(5, out scene);
            Assert.IsTrue(scene != zero);
            Assert.IsTrue(scene.Equals(scene));
            Assert.IsFalse(scene.Equals(5));
            Assert.AreEqual("SceneID: 5 Level Prefix: 0", scene.ToString());
            Assert.AreEqual(5 ^ 1, scene.GetHashCode());
        }

        [Test]
        public void AMessageWithoutAViewLogsAndGivesNull()
        {
            NetworkMessageInfo info = new NetworkMessageInfo();
            Engine.BeginLogCapture();
            NetworkView view = info.networkView;
            Engine.EndLogCapture();
            // Null itself, so that every test for null sees it (reference tests and ?? included).
            Assert.IsNull((object)view);
            Assert.IsTrue(view == null);
            Assert.IsFalse(view);
            Assert.AreEqual(1, Engine.LogEntryCount());
        }

        [Test]
        public void AStreamOutsideItsCallbackRaises()
        {
            BitStream stream = new BitStream();
            int value = 1;
            var cases = new Action[]
            {
                () => { bool b = stream.isReading; },
                () => { bool b = stream.isWriting; },
                () => stream.Serialize(ref value),
                () => { string s = "x"; stream.Serialize(ref s); },
                () => { Vector3 v = Vector3.zero; stream.Serialize(ref v); },
            };
            foreach (Action c in cases)
            {
                var e = Assert.Throws<NullReferenceException>(() => c());
                Assert.AreEqual("CHECK_PTR", e.Message);
            }
        }
    }

    [TestFixture]
    public class ViewTests : ViewFixture
    {
        [Test]
        public void TheViewsSettingsReadBackAsSet()
        {
            NetworkView view = MakeView(kServer, 3);
            Assert.IsTrue(SceneID(3) == view.viewID);
            Assert.AreEqual(NetworkStateSynchronization.ReliableDeltaCompressed, view.stateSynchronization);
            view.stateSynchronization = NetworkStateSynchronization.Unreliable;
            Assert.AreEqual(NetworkStateSynchronization.Unreliable, view.stateSynchronization);
            Assert.AreSame(view.transform, view.observed, "a new view observes its transform");
            view.observed = null;
            Assert.IsNull(view.observed);
            view.group = 31;
            Assert.AreEqual(31, view.group);
            Engine.BeginLogCapture();
            view.group = 32;
            Engine.EndLogCapture();
            Assert.AreEqual(1, Engine.LogEntryCount());
            Assert.AreEqual("Groups must be between 0 and 31.", Engine.LogEntryMessage(0));
            Assert.AreSame(view, NetworkView.Find(SceneID(3)));
            Assert.IsNull(NetworkView.Find(SceneID(4)));
            // Scene views belong to the server.
            Assert.IsTrue(view.isMine);
            Assert.AreEqual("0", view.owner.ToString());
            NetworkView client = MakeView(kClient, 3);
            Assert.IsFalse(client.isMine);
            Assert.AreEqual("0", client.owner.ToString());
        }

        [Test]
        public void ADestroyedViewRaises()
        {
            NetworkView view = MakeView(kServer, 3);
            Engine.DestroyImmediate(view.gameObject.GetInstanceID());
            Assert.Throws<NullReferenceException>(() => { int g = view.group; });
            Assert.Throws<NullReferenceException>(() => { NetworkViewID id = view.viewID; });
        }
    }
}
