using System;
using System.Collections.Generic;
using System.Linq;
using System.Net;
using System.Net.Sockets;
using NUnit.Framework;
using VuzerAroved;
using DerudTesting;

namespace DerudTests.LegacyNetwork
{
    // The network manager and the master-server client in their slots: every test starts from
    // the defaults of a fresh start and ends disconnected.
    public abstract class LegacyNetworkFixture
    {
        [SetUp]
        public void StartFresh()
        {
            Engine.EnsureLegacyNetworkManagers();
            Engine.ResetLegacyNetwork();
        }

        [TearDown]
        public void Stop()
        {
            Network.Disconnect();
            Engine.ResetLegacyNetwork();
        }
    }

    // Records the session notifications its game object receives, with their typed arguments.
    public class SessionListener : RezuZarozuzer
    {
        public readonly List<string> events = new List<string>();

        void OnServerInitialized(NetworkPlayer player)
        {
            events.Add("initialized " + player.Equals(default(NetworkPlayer)));
        }

        void OnDisconnectedFromServer(NetworkDisconnection reason)
        {
            events.Add("disconnected " + reason);
        }
    }

    // Network over the manager in its slot. Loopback sessions between peers are the native
    // suites'; here the script side's choices and the texts scripts read.
    [TestFixture]
    public class NetworkTests : LegacyNetworkFixture
    {

        static bool Logged(string[] messages, string text)
        {
            return messages.Any(m => m.Contains(text));
        }

        [Test]
        public void AServerStartsOnAFreePortAndHasNoConnections()
        {
            Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(4, 0, false));
            Assert.IsTrue(Network.isServer);
            Assert.IsFalse(Network.isClient);
            Assert.AreEqual(NetworkPeerType.Server, Network.peerType);
            Assert.AreEqual(4, Network.maxConnections);
            Assert.AreEqual(0, Network.connections.Length);
            // The server is player 0, which is also the value of a default NetworkPlayer.
            Assert.AreEqual(default(NetworkPlayer), Network.player);
            Assert.AreNotEqual(default(NetworkViewID), Network.AllocateViewID());

            Network.Disconnect();
            Assert.AreEqual(NetworkPeerType.Disconnected, Network.peerType);
        }

        [Test]
        public void SessionNotificationsReachScriptsWithTheirArguments()
        {
            GameObject holder = Engine.CreateGameObject("listener");
            try
            {
                var listener = (SessionListener)Engine.AddScriptComponent(holder, typeof(SessionListener));
                Network.InitializeServer(2, 0, false);
                Network.Disconnect();
                CollectionAssert.AreEqual(new[] { "initialized True", "disconnected Disconnected" }, listener.events);
            }
            finally
            {
                Engine.DestroyImmediate(holder.GetInstanceID());
            }
        }

        [Test]
        public void DestroyingAnObjectWithoutAViewLogsAndKeepsIt()
        {
            Assert.IsEmpty(Engine.LoggedDuring(() => Network.Destroy((GameObject)null)));
            GameObject plain = Engine.CreateGameObject("no view");
            try
            {
                string[] log = Engine.LoggedDuring(() => Network.Destroy(plain));
                Assert.IsTrue(Logged(log, "needs a NetworkView"));
                Assert.IsTrue(plain != null);
            }
            finally
            {
                Engine.DestroyImmediate(plain.GetInstanceID());
            }
        }

        [Test]
        public void AServerOnAPortInUseFailsWithItsMessage()
        {
            using (var holder = new UdpClient(new IPEndPoint(IPAddress.Any, 0)))
            {
                int port = ((IPEndPoint)holder.Client.LocalEndPoint).Port;
                NetworkConnectionError result = NetworkConnectionError.NoError;
                string[] log = Engine.LoggedDuring(() => result = Network.InitializeServer(2, port, false));
                Assert.AreEqual(NetworkConnectionError.CreateSocketOrThreadFailure, result);
                CollectionAssert.Contains(log, "Failed to initialize network interface. Is the listen port already in use?");
                Assert.AreEqual(NetworkPeerType.Disconnected, Network.peerType);
            }
        }

        // How others see this peer is known only from a connection: a server alone has been
        // seen by no one (its local address is another property).
        [Test]
        public void TheExternalAddressIsUnknownBeforeAnyConnection()
        {
            Assert.AreEqual("UNASSIGNED_SYSTEM_ADDRESS", Network.player.externalIP);
            Assert.AreEqual(0, Network.player.externalPort);
            Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(2, 0, false));
            Assert.AreEqual("UNASSIGNED_SYSTEM_ADDRESS", Network.player.externalIP);
            Assert.AreEqual(0, Network.player.externalPort);
            Assert.AreNotEqual(0, Network.player.port);
        }

        [Test]
        public void AddressesReadBackAsScriptsExpectThem()
        {
            // Never set: the unassigned text, with the default port beside it.
            Assert.AreEqual("UNASSIGNED_SYSTEM_ADDRESS", Network.connectionTesterIP);
            Assert.AreEqual(10737, Network.connectionTesterPort);
            Assert.AreEqual("UNASSIGNED_SYSTEM_ADDRESS", Network.proxyIP);
            Assert.AreEqual(10746, Network.proxyPort);

            // Only the facilitator's text carries its port.
            Network.natFacilitatorIP = "127.0.0.1";
            Network.natFacilitatorPort = 50010;
            Assert.AreEqual("127.0.0.1:50010", Network.natFacilitatorIP);
            Assert.AreEqual(50010, Network.natFacilitatorPort);

            Network.connectionTesterIP = "10.1.2.3";
            Network.connectionTesterPort = 1234;
            Assert.AreEqual("10.1.2.3", Network.connectionTesterIP);
            Assert.AreEqual(1234, Network.connectionTesterPort);

            Network.proxyIP = "10.4.5.6";
            Network.proxyPort = 4321;
            Assert.AreEqual("10.4.5.6", Network.proxyIP);
            Assert.AreEqual(4321, Network.proxyPort);
        }

        [Test]
        public void SettingsReadBackWhatWasSet()
        {
            Network.incomingPassword = "sesame";
            Network.logLevel = NetworkLogLevel.Full;
            Network.sendRate = 30f;
            Network.minimumAllocatableViewIDs = 250;
            Network.isMessageQueueRunning = false;
            Network.useProxy = true;
            Network.proxyPassword = "relay";
#pragma warning disable 618
            Network.useNat = true;
            Assert.IsTrue(Network.useNat);
#pragma warning restore 618
            Assert.AreEqual("sesame", Network.incomingPassword);
            Assert.AreEqual(NetworkLogLevel.Full, Network.logLevel);
            Assert.AreEqual(30f, Network.sendRate);
            Assert.AreEqual(250, Network.minimumAllocatableViewIDs);
            Assert.IsFalse(Network.isMessageQueueRunning);
            Assert.IsTrue(Network.useProxy);
            Assert.AreEqual("relay", Network.proxyPassword);
            Network.isMessageQueueRunning = true;

            // A fresh start's defaults come back with the reset.
            Engine.ResetLegacyNetwork();
            Assert.AreEqual(100, Network.minimumAllocatableViewIDs);
            Assert.IsFalse(Network.useProxy);
            Assert.AreEqual("", Network.proxyPassword);
        }

        [Test]
        public void AnEmptyAddressListIsRefused()
        {
            NetworkConnectionError result = NetworkConnectionError.NoError;
            string[] log = Engine.LoggedDuring(() => result = Network.Connect(new string[0], 25000));
            Assert.AreEqual(NetworkConnectionError.EmptyConnectTarget, result);
            Assert.IsTrue(Logged(log, "Empty host IP list given in Connect"));
            Assert.AreEqual(NetworkConnectionError.EmptyConnectTarget, Network.Connect((string[])null, 25000));
        }

        static HostData Host(string guid, bool useNat, params string[] ips)
        {
            var host = new HostData();
            host.guid = guid;
            host.useNat = useNat;
            host.ip = ips;
            host.port = 25000;
            return host;
        }

        // Each host with no address: a connect by address list answers EmptyConnectTarget, a
        // connect by GUID goes to the facilitator instead.
        [TestCase("12345", false, NetworkConnectionError.EmptyConnectTarget)]
        [TestCase("", true, NetworkConnectionError.EmptyConnectTarget)]
        [TestCase("12345", true, NetworkConnectionError.NoError)]
        public void AHostIsReachedByGuidOnlyWhenItUsesNatAndHasOne(string guid, bool useNat, NetworkConnectionError expected)
        {
            Network.natFacilitatorIP = "127.0.0.1";
            Network.natFacilitatorPort = 9;
            Network.logLevel = NetworkLogLevel.Informational;
            string[] log = null;
            NetworkConnectionError result = NetworkConnectionError.NoError;
            log = Engine.LoggedDuring(() => result = Network.Connect(Host(guid, useNat)));
            Assert.AreEqual(expected, result);
            Assert.AreEqual(expected == NetworkConnectionError.NoError, Logged(log, "Sent connect request to facilitator at 127.0.0.1|9"));
        }

        [Test]
        public void ANullHostOrGuidRaisesNullReference()
        {
            Assert.Throws<NullReferenceException>(() => Network.Connect((HostData)null));
            Assert.Throws<NullReferenceException>(() => Network.Connect(Host(null, true, "127.0.0.1")));
        }

        [Test]
        public void OneAddressOfAListIsAnOrdinaryConnect()
        {
            Network.logLevel = NetworkLogLevel.Informational;
            NetworkConnectionError result = NetworkConnectionError.EmptyConnectTarget;
            string[] log = Engine.LoggedDuring(() => result = Network.Connect(new[] { "127.0.0.1" }, 9));
            Assert.AreEqual(NetworkConnectionError.NoError, result);
            Assert.IsTrue(Logged(log, "Running as client. No player ID set yet."));
        }

        [Test]
        public void QueriesAboutUnknownPlayersAnswerNothing()
        {
            Network.InitializeServer(2, 0, false);
            var stranger = Network.AllocateViewID();
            Assert.AreEqual(-1, Network.GetLastPing(Network.player));
            Assert.AreEqual(Network.GetLastPing(Network.player), Network.GetAveragePing(Network.player));
            // Groups past 31 name no bit; the buffer calls take them modulo 32 and find nothing.
            Network.RemoveRPCs(Network.player, 33);
            Network.RemoveRPCs(stranger);
            Network.RemoveRPCsInGroup(40);
            Network.SetSendingEnabled(32, false);
            string[] log = Engine.LoggedDuring(() => Network.CloseConnection(Network.player, true));
            Assert.IsTrue(Logged(log, "Couldn't close connection because the player is not connected."));
        }

        [Test]
        public void NetworkTimeRuns()
        {
            double first = Network.time;
            Assert.Greater(first, 0.0);
            Assert.IsTrue(Engine.FramesUntil(() => Network.time > first, () => Engine.PumpLegacyNetwork(1)));
        }
    }
}
