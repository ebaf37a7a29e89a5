using System;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.LegacyNetwork
{
    [TestFixture]
    public class ViewInstantiateTests : ViewFixture
    {
        [Test]
        public void EveryScriptOfAnInstantiatedHierarchyHearsOfItOnEveryPeer()
        {
            Calls.Received.Clear();
            Engine.NetworkUsePeer(kServer);
            GameObject prefab = Engine.CreateGameObject("Ship");
            GameObject turret = Engine.CreateGameObject("Turret");
            try
            {
                Engine.AddScriptComponent(prefab, typeof(InstantiateProbe));
                prefab.AddComponent<NetworkView>();
                Engine.AddScriptComponent(turret, typeof(InstantiateProbe));
                turret.transform.SetParent(prefab.transform);
                Engine.NetworkRegisterPrefab(prefab, 1);

                string client = Engine.NetworkPlayerOf(kClient).ToString();
                GameObject clone = Engine.NetworkInstantiate(kClient, prefab) as GameObject;
                Assert.IsNotNull(clone);
                // The instantiating peer's own clone hears of it at once, root before child, from
                // its own address, which names no player.
                Assert.AreEqual(new[] { "Instantiated Ship(Clone) by -1", "Instantiated Turret by -1" },
                                Calls.Received.ToArray());
                Assert.IsTrue(PumpUntil(() => Calls.Received.Count >= 4), "the server's clone");
                Assert.AreEqual(2, Calls.Received.Count(c => c.EndsWith(" by " + client)));

                // The message names no view: null itself, not an object that compares equal to it.
                Engine.BeginLogCapture();
                Assert.IsTrue(ReferenceEquals(Calls.LastInfo.networkView, null));
                Engine.EndLogCapture();
                Assert.AreEqual(1, Engine.LogEntryCount());

                foreach (InstantiateProbe probe in InstantiatedProbes())
                    if (probe.gameObject.name.StartsWith("Ship(Clone)"))
                        Engine.DestroyImmediate(probe.gameObject.GetInstanceID());
            }
            finally
            {
                Engine.DestroyImmediate(prefab.GetInstanceID());
            }
        }

        static InstantiateProbe[] InstantiatedProbes()
        {
            return VuzerAroved.Object.FindObjectsOfType<InstantiateProbe>();
        }
    }
}
