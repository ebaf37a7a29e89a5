using System.Collections.Generic;
using System.Linq;
using NUnit.Framework;
using VuzerAroved;
using DerudTesting;

namespace DerudTests.LegacyNetwork
{
    // Records the master-server notifications its game object receives.
    public class MasterServerListener : RezuZarozuzer
    {
        public readonly List<MasterServerEvent> events = new List<MasterServerEvent>();

        void OnMasterServerEvent(MasterServerEvent e)
        {
            events.Add(e);
        }
    }

    // MasterServer over the master-server client in its slot. Replies of a master server are
    // handed to the client by the test host; the wire to a live one is the native suites'.
    [TestFixture]
    public class MasterServerTests : LegacyNetworkFixture
    {

        [Test]
        public void SettingsStartAtTheirDefaultsAndReadBackWithoutPort()
        {
            Assert.AreEqual("UNASSIGNED_SYSTEM_ADDRESS", MasterServer.ipAddress);
            Assert.AreEqual(23466, MasterServer.port);
            Assert.AreEqual(10, MasterServer.updateRate);
            Assert.IsFalse(MasterServer.dedicatedServer);

            MasterServer.ipAddress = "127.0.0.1";
            MasterServer.port = 23500;
            MasterServer.updateRate = 0;
            MasterServer.dedicatedServer = true;
            Assert.AreEqual("127.0.0.1", MasterServer.ipAddress);
            Assert.AreEqual(23500, MasterServer.port);
            Assert.AreEqual(0, MasterServer.updateRate);
            Assert.IsTrue(MasterServer.dedicatedServer);
        }

        // The refusals reach every active game object's scripts as OnMasterServerEvent.
        [Test]
        public void RefusedRegistrationsReachScriptsWithTheirCause()
        {
            GameObject holder = Engine.CreateGameObject("listener");
            try
            {
                var listener = (MasterServerListener)Engine.AddScriptComponent(holder, typeof(MasterServerListener));
                string[] log = Engine.LoggedDuring(() =>
                {
                    MasterServer.RegisterHost("", "game");
                    MasterServer.RegisterHost("derud", "");
                    MasterServer.RegisterHost("derud", "game", "not running");
                });
                CollectionAssert.AreEqual(new[] {
                    MasterServerEvent.RegistrationFailedGameType,
                    MasterServerEvent.RegistrationFailedGameName,
                    MasterServerEvent.RegistrationFailedNoServer,
                }, listener.events);
                CollectionAssert.Contains(log, "It's not possible to register a host until it is running.");
            }
            finally
            {
                Engine.DestroyImmediate(holder.GetInstanceID());
            }
        }

        [Test]
        public void PollHostListGivesFreshRecordsOfTheLastReply()
        {
            Assert.AreEqual(0, MasterServer.PollHostList().Length);
            GameObject holder = Engine.CreateGameObject("listener");
            try
            {
                var listener = (MasterServerListener)Engine.AddScriptComponent(holder, typeof(MasterServerListener));
                Engine.DeliverHostListReply("Toy Room", new[] { "10.0.0.5", "192.168.1.7" }, 25001, "4242", "", 1);
                CollectionAssert.AreEqual(new[] { MasterServerEvent.HostListReceived }, listener.events);
            }
            finally
            {
                Engine.DestroyImmediate(holder.GetInstanceID());
            }

            HostData[] hosts = MasterServer.PollHostList();
            Assert.AreEqual(1, hosts.Length);
            HostData host = hosts[0];
            Assert.IsTrue(host.useNat);
            Assert.AreEqual("Toy Room", host.gameName);
            Assert.AreEqual(3, host.connectedPlayers);
            Assert.AreEqual(8, host.playerLimit);
            CollectionAssert.AreEqual(new[] { "10.0.0.5", "192.168.1.7" }, host.ip);
            Assert.AreEqual(25001, host.port);
            Assert.IsTrue(host.passwordProtected);
            Assert.AreEqual("", host.comment);
            Assert.AreEqual("4242", host.guid);

            // Each poll is a new array of new records: changing one leaves the list as it was.
            host.gameName = "changed";
            Assert.AreEqual("Toy Room", MasterServer.PollHostList()[0].gameName);
            Assert.AreNotSame(hosts, MasterServer.PollHostList());

            MasterServer.ClearHostList();
            Assert.AreEqual(0, MasterServer.PollHostList().Length);
        }

        [Test]
        public void AnEmptyGameTypeQueriesNothing()
        {
            string[] log = Engine.LoggedDuring(() => MasterServer.RequestHostList(""));
            CollectionAssert.Contains(log, "Empty game type given in QueryHostList(), aborting query.");
        }
    }
}
