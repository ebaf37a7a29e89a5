using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.LegacyNetwork
{
    // A server (peer 0) and one client (peer 1) on loopback, and the game objects a test makes on
    // either side; everything goes with the test.
    public abstract class ViewFixture
    {
        protected const int kServer = 0;
        protected const int kClient = 1;
        readonly List<GameObject> m_Objects = new List<GameObject>();

        [SetUp]
        public void StartPeers()
        {
            Assert.AreEqual(kServer, Engine.NetworkCreatePeer());
            Assert.AreEqual(kClient, Engine.NetworkCreatePeer());
            Assert.Greater(Engine.NetworkStartServer(kServer, 4), 0);
            Assert.IsTrue(Engine.NetworkConnect(kClient, kServer), "the client connects");
        }

        [TearDown]
        public void StopPeers()
        {
            foreach (GameObject go in m_Objects)
                if (go != null)
                    Engine.DestroyImmediate(go.GetInstanceID());
            m_Objects.Clear();
            Engine.NetworkDestroyPeers();
        }

        protected static NetworkViewID SceneID(int number)
        {
            NetworkViewID id;
            Engine.NetworkSceneViewID(number, out id);
            return id;
        }

        // A game object of that peer with a network view of the scene ID and the given scripts.
        protected NetworkView MakeView(int peer, int sceneID, params Type[] scripts)
        {
            Engine.NetworkUsePeer(peer);
            GameObject go = Engine.CreateGameObject("view" + sceneID + "@" + peer);
            m_Objects.Add(go);
            foreach (Type script in scripts)
                Assert.IsNotNull(Engine.AddScriptComponent(go, script), "adding " + script.Name);
            NetworkView view = go.AddComponent<NetworkView>();
            Assert.IsNotNull(view);
            view.viewID = SceneID(sceneID);
            return view;
        }

        // Pumps frames until the condition holds (bounded).
        protected static bool PumpUntil(Func<bool> done)
        {
            for (int i = 0; i < 5000; ++i)
            {
                Engine.NetworkPump(1);
                if (done())
                    return true;
            }
            return false;
        }

        // The messages the engine logged while `body` ran.
        protected static string[] Logged(Action body)
        {
            Engine.BeginLogCapture();
            try
            {
                body();
            }
            finally
            {
                Engine.EndLogCapture();
            }
            var lines = new List<string>();
            for (int i = 0; i < Engine.LogEntryCount(); ++i)
                lines.Add(Engine.LogEntryMessage(i));
            return lines.ToArray();
        }

        protected static bool AnyContains(string[] lines, string fragment)
        {
            return lines.Any(line => line != null && line.Contains(fragment));
        }
    }
}
