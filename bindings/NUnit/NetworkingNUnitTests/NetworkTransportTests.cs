using System;
using System.Net;
using System.Net.Sockets;
using System.Reflection;
using System.Threading;
using NUnit.Framework;
using VuzerAroved.Networking;

namespace DerudTests.Networking
{
    // The transport's script face over real hosts on 127.0.0.1. Waits are bounded counts of
    // polls, never times.
    [TestFixture]
    public class NetworkTransportTests
    {
        const string kNotStarted = "Before using the library you should call Init() and do not forget to call Shutdown() afterwards";

        [TearDown]
        public void StopTransport()
        {
            NetworkTransport.Shutdown();
        }

        static HostTopology Topology(params QosType[] channels)
        {
            var config = new ConnectionConfig();
            foreach (QosType qos in channels)
                config.AddChannel(qos);
            return new HostTopology(config, 4);
        }

        // A port the system had free a moment ago.
        static int FreePort()
        {
            using (var probe = new UdpClient(new IPEndPoint(IPAddress.Loopback, 0)))
                return ((IPEndPoint)probe.Client.LocalEndPoint).Port;
        }

        struct Received
        {
            public NetworkEventType type;
            public int host, connection, channel, size;
            public byte error;
            public byte[] data;
        }

        static Received WaitForEvent()
        {
            var buffer = new byte[1024];
            for (int i = 0; i < 200000; ++i)
            {
                Received r = new Received();
                r.type = NetworkTransport.Receive(out r.host, out r.connection, out r.channel, buffer, buffer.Length, out r.size, out r.error);
                if (r.type != NetworkEventType.NoEvent)
                {
                    r.data = new byte[r.size];
                    Array.Copy(buffer, r.data, Math.Min(r.size, buffer.Length));
                    return r;
                }
                Thread.Sleep(0);
            }
            Assert.Fail("no event arrived");
            return new Received();
        }

        [Test]
        public void MembersNeedInit()
        {
            Assert.IsFalse(NetworkTransport.IsStarted);
            byte error;
            var e = Assert.Throws<NullReferenceException>(() => NetworkTransport.Connect(0, "127.0.0.1", 9, 0, out error));
            Assert.AreEqual(kNotStarted, e.Message);
            Assert.Throws<NullReferenceException>(() => NetworkTransport.GetMaxPacketSize());
            Assert.AreEqual("", NetworkTransport.GetAssetId(null)); // needs no transport
        }

        [Test]
        public void SceneIdsCount()
        {
            int first = NetworkTransport.GetNextSceneId();
            Assert.AreEqual(first + 1, NetworkTransport.GetNextSceneId());
            NetworkTransport.AddSceneId(first + 10);
            Assert.AreEqual(first + 11, NetworkTransport.GetNextSceneId());
            NetworkTransport.AddSceneId(2);
            Assert.AreEqual(first + 12, NetworkTransport.GetNextSceneId());
        }

        [Test]
        public void InitWithConfigAndTopologyChecks()
        {
            var global = new GlobalConfig();
            global.MaxPacketSize = 1800;
            NetworkTransport.Init(global);
            Assert.IsTrue(NetworkTransport.IsStarted);
            NetworkTransport.Init(); // a second start keeps the first
            Assert.AreEqual(1800, NetworkTransport.GetMaxPacketSize());
            HostTopology big = Topology(QosType.Reliable);
            big.DefaultConfig.PacketSize = 1900;
            Assert.Throws<ArgumentOutOfRangeException>(() => NetworkTransport.CheckTopology(big));
            // A host whose packets would overrun the shared buffers is refused.
            Assert.AreEqual(-1, NetworkTransport.AddHost(big, 0, "127.0.0.1"));
            Assert.AreEqual(0, NetworkTransport.AddHost(Topology(QosType.Reliable), 0, "127.0.0.1"));
            Assert.Throws<NullReferenceException>(() => NetworkTransport.AddHost(null));
            NetworkTransport.Shutdown();
            Assert.IsFalse(NetworkTransport.IsStarted);
            Assert.Throws<NullReferenceException>(() => NetworkTransport.Init(null));
            Assert.IsFalse(NetworkTransport.IsStarted, "a null configuration starts nothing");
        }

        [Test]
        public void BuffersAreCheckedBeforeNativeCode()
        {
            NetworkTransport.Init();
            byte error;
            int host, connection, channel, size;
            Assert.Throws<NullReferenceException>(() => NetworkTransport.Send(0, 1, 0, null, 4, out error));
            Assert.Throws<ArgumentOutOfRangeException>(() => NetworkTransport.Send(0, 1, 0, new byte[4], 5, out error));
            Assert.Throws<ArgumentOutOfRangeException>(() => NetworkTransport.Send(0, 1, 0, new byte[4], -1, out error));
            Assert.Throws<NullReferenceException>(() => NetworkTransport.Receive(out host, out connection, out channel, null, 10, out size, out error));
            Assert.Throws<ArgumentOutOfRangeException>(() => NetworkTransport.Receive(out host, out connection, out channel, new byte[8], 9, out size, out error));
            Assert.Throws<ArgumentOutOfRangeException>(() => NetworkTransport.ReceiveFromHost(0, out connection, out channel, new byte[8], 9, out size, out error));
            Assert.Throws<ArgumentOutOfRangeException>(() => NetworkTransport.GetBroadcastConnectionMessage(0, new byte[8], 9, out size, out error));
            Assert.Throws<ArgumentOutOfRangeException>(() => NetworkTransport.StartBroadcastDiscovery(0, 4000, 1, 1, 1, new byte[8], 9, 100, out error));
            Assert.Throws<NullReferenceException>(() => NetworkTransport.StartBroadcastDiscovery(0, 4000, 1, 1, 1, null, 3, 100, out error));
            Assert.IsFalse(NetworkTransport.IsBroadcastDiscoveryRunning());
            Assert.Throws<ArgumentOutOfRangeException>(() => NetworkTransport.StartSendMulticast(0, 0, new byte[2], 3, out error));
            Assert.Throws<NullReferenceException>(() => NetworkTransport.StartSendMulticast(0, 0, null, 3, out error));
            Assert.AreEqual(NetworkEventType.NoEvent, NetworkTransport.Receive(out host, out connection, out channel, new byte[8], 8, out size, out error));
            Assert.AreEqual((byte)NetworkError.NoError, error);
        }

        [Test]
        public void ReceiveAndBufferCallsAreTheInternalCallsOfTheirNames()
        {
            // Script code and the native side meet under these names, the buffer checks included.
            string[] names = { "Receive", "ReceiveFromHost", "StartSendMulticast", "StartBroadcastDiscovery", "GetBroadcastConnectionMessage" };
            foreach (string name in names)
            {
                MethodInfo method = typeof(NetworkTransport).GetMethod(name, BindingFlags.Public | BindingFlags.Static);
                Assert.IsNotNull(method, name);
                Assert.AreNotEqual((MethodImplAttributes)0, method.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall, name);
                Assert.IsNull(typeof(NetworkTransport).GetMethod("Internal_" + name, BindingFlags.NonPublic | BindingFlags.Static), name);
            }
            Assert.AreEqual(typeof(NetworkEventType), typeof(NetworkTransport).GetMethod("ReceiveFromHost").ReturnType);

            // Checked without a transport as well: the buffer is refused before the manager is asked for.
            byte error;
            int size;
            Assert.Throws<ArgumentOutOfRangeException>(() => NetworkTransport.GetBroadcastConnectionMessage(0, new byte[2], -1, out size, out error));
            NetworkTransport.Init();
            Assert.IsFalse(NetworkTransport.StartBroadcastDiscovery(0, 4000, 1, 1, 1, null, 0, 100, out error));
            Assert.AreEqual((byte)NetworkError.BadHostId, error);
        }

        class OtherEndPoint : EndPoint
        {
            public override AddressFamily AddressFamily { get { return AddressFamily.InterNetwork; } }
            public override SocketAddress Serialize() { return new SocketAddress(AddressFamily.InterNetwork, 16); }
        }

        [Test]
        public void EndPointChecks()
        {
            NetworkTransport.Init();
            int server = NetworkTransport.AddHost(Topology(QosType.Unreliable), FreePort(), "127.0.0.1");
            int client = NetworkTransport.AddHost(Topology(QosType.Unreliable), 0, "127.0.0.1");
            Assert.That(server >= 0 && client >= 0);
            byte error;
            Assert.Throws<NullReferenceException>(() => NetworkTransport.ConnectEndPoint(client, null, 0, out error));
            Assert.Throws<ArgumentException>(() => NetworkTransport.ConnectEndPoint(client, new OtherEndPoint(), 0, out error));
            Assert.Throws<ArgumentException>(() => NetworkTransport.ConnectEndPoint(client, new IPEndPoint(IPAddress.IPv6Loopback, 9), 0, out error));
            var v4 = new IPEndPoint(IPAddress.Loopback, 9);
            Assert.AreEqual(16, v4.Serialize().Size);
            Assert.AreEqual(2, v4.Serialize()[0]);
            Assert.AreEqual(1, NetworkTransport.ConnectEndPoint(client, v4, 0, out error));
            Assert.AreEqual((byte)NetworkError.NoError, error);
            Assert.IsFalse(NetworkTransport.DoesEndPointUsePlatformProtocols(v4));
            Assert.IsFalse(NetworkTransport.DoesEndPointUsePlatformProtocols(new OtherEndPoint()));
        }

        [Test]
        public void MessagesBetweenTwoHosts()
        {
            NetworkTransport.Init();
            int port = FreePort();
            int server = NetworkTransport.AddHost(Topology(QosType.Reliable, QosType.UnreliableFragmented), port, "127.0.0.1");
            int client = NetworkTransport.AddHost(Topology(QosType.Reliable, QosType.UnreliableFragmented), 0, "127.0.0.1");
            Assert.That(server >= 0 && client >= 0);
            byte error;
            int id = NetworkTransport.Connect(client, "127.0.0.1", port, 0, out error);
            Assert.AreEqual((byte)NetworkError.NoError, error);
            Received a = WaitForEvent(), b = WaitForEvent();
            Assert.AreEqual(NetworkEventType.Connected, a.type);
            Assert.AreEqual(NetworkEventType.Connected, b.type);
            Assert.AreNotEqual(a.host, b.host);
            var message = new byte[700];
            for (int i = 0; i < message.Length; ++i)
                message[i] = (byte)(i * 3);
            Assert.IsTrue(NetworkTransport.Send(client, id, 1, message, message.Length, out error));
            Received got = WaitForEvent();
            Assert.AreEqual(NetworkEventType.DataReceived, got.type);
            Assert.AreEqual(server, got.host);
            Assert.AreEqual(1, got.channel);
            CollectionAssert.AreEqual(message, got.data);
            Assert.IsFalse(NetworkTransport.Send(client, id, 5, message, 10, out error));
            Assert.AreEqual((byte)NetworkError.BadChannelId, error);
            Assert.IsTrue(NetworkTransport.Disconnect(client, id, out error));
            Received gone = WaitForEvent();
            Assert.AreEqual(NetworkEventType.Disconnected, gone.type);
            Assert.That(NetworkTransport.GetCurrentOutgoingMessageAmount() >= 1);
            Assert.IsTrue(NetworkTransport.RemoveHost(client));
        }

        // A reserved connection: the client's special configuration 1 (the server's channels)
        // differs from its default one, so the server accepts only a connection made with it.
        [Test]
        public void ASpecialConfigurationCarriesItsConnection()
        {
            NetworkTransport.Init();
            int port = FreePort();
            int server = NetworkTransport.AddHost(Topology(QosType.Reliable, QosType.UnreliableFragmented), port, "127.0.0.1");
            HostTopology topology = Topology(QosType.Unreliable);
            var reserved = new ConnectionConfig();
            reserved.AddChannel(QosType.Reliable);
            reserved.AddChannel(QosType.UnreliableFragmented);
            Assert.AreEqual(1, topology.AddSpecialConnectionConfig(reserved));
            int client = NetworkTransport.AddHost(topology, 0, "127.0.0.1");
            Assert.That(server >= 0 && client >= 0);
            byte error;
            int id = NetworkTransport.Connect(client, "127.0.0.1", port, 1, out error);
            Assert.AreEqual((byte)NetworkError.NoError, error);
            Assert.AreEqual(1, id, "special id k is connection k");
            Received a = WaitForEvent(), b = WaitForEvent();
            Assert.AreEqual(NetworkEventType.Connected, a.type);
            Assert.AreEqual(NetworkEventType.Connected, b.type);
            var message = new byte[700];
            for (int i = 0; i < message.Length; ++i)
                message[i] = (byte)(i * 7);
            Assert.IsTrue(NetworkTransport.Send(client, id, 1, message, message.Length, out error));
            Received got = WaitForEvent();
            Assert.AreEqual(NetworkEventType.DataReceived, got.type);
            Assert.AreEqual(server, got.host);
            Assert.AreEqual(1, got.channel);
            CollectionAssert.AreEqual(message, got.data);
        }

        // A special configuration is never validated, so it may hold 256 channels; the hand-over
        // still ends, with the native side refusing the last channel. The call runs on a thread
        // of its own only so that a hand-over that never ends fails the test instead of hanging it.
        [Test]
        public void ASpecialConfigurationWith256ChannelsIsHandedOver()
        {
            NetworkTransport.Init();
            HostTopology topology = Topology(QosType.Unreliable);
            var wide = new ConnectionConfig();
            for (int i = 0; i < 256; ++i)
                wide.AddChannel(QosType.Unreliable);
            Assert.AreEqual(1, topology.AddSpecialConnectionConfig(wide));
            int host = -2;
            DerudTesting.Engine.BeginLogCapture();
            int refusals = 0;
            try
            {
                var worker = new Thread(() => host = NetworkTransport.AddHost(topology, 0, "127.0.0.1"));
                worker.IsBackground = true;
                worker.Start();
                Assert.IsTrue(worker.Join(60000), "the hand-over ended");
                for (int i = 0; i < DerudTesting.Engine.LogEntryCount(); ++i)
                    if (DerudTesting.Engine.LogEntryMessage(i).Contains("exceeded channel limit, maximum allowed channels is 255"))
                        ++refusals;
            }
            finally
            {
                DerudTesting.Engine.EndLogCapture();
            }
            Assert.AreEqual(1, refusals);
            Assert.That(host >= 0, "the host is added with the channels the transport takes");
        }

        // A packet size below the transport's header is refused at the hand-over, not replaced.
        [Test]
        public void APacketSizeBelowTheHeaderIsRefused()
        {
            NetworkTransport.Init();
            HostTopology topology = Topology(QosType.Reliable);
            topology.DefaultConfig.PacketSize = 27;
            var e = Assert.Throws<ArgumentOutOfRangeException>(() => NetworkTransport.AddHost(topology, 0, "127.0.0.1"));
            StringAssert.Contains("PacketSize is too small", e.Message);
            topology.DefaultConfig.PacketSize = 28;
            Assert.That(NetworkTransport.AddHost(topology, 0, "127.0.0.1") >= 0, "the header's size is enough");
        }

        [Test]
        public void RelayEntryPoints()
        {
            NetworkTransport.Init();
            int host = NetworkTransport.AddHost(Topology(QosType.Unreliable), 0, "127.0.0.1");
            byte error;
            NetworkTransport.ConnectAsNetworkHost(host + 5, "127.0.0.1", 9, (VuzerAroved.Networking.Types.NetworkID)1, (VuzerAroved.Networking.Types.SourceID)2, (VuzerAroved.Networking.Types.NodeID)0, out error);
            Assert.AreEqual((byte)NetworkError.BadHostId, error);
            Assert.AreEqual(NetworkEventType.NoEvent, NetworkTransport.ReceiveRelayEventFromHost(host, out error));
            NetworkTransport.DisconnectNetworkHost(host, out error);
            Assert.AreEqual((byte)NetworkError.BadOperation, error); // nothing registered
            int id = NetworkTransport.ConnectToNetworkPeer(host, "127.0.0.1", 9, 0, 0, (VuzerAroved.Networking.Types.NetworkID)1, (VuzerAroved.Networking.Types.SourceID)2, (VuzerAroved.Networking.Types.NodeID)0, out error);
            Assert.AreEqual(1, id);
            Assert.AreEqual((byte)NetworkError.NoError, error);
        }

        [Test]
        public void SimulatorIsRefused()
        {
            NetworkTransport.Init();
            int host = NetworkTransport.AddHost(Topology(QosType.Unreliable), 0, "127.0.0.1");
            Assert.AreEqual(-1, NetworkTransport.AddHostWithSimulator(Topology(QosType.Unreliable), 10, 20, 0, "127.0.0.1"));
            byte error = 42;
            using (var config = new ConnectionSimulatorConfig(1, 2, 3, 4, 0.5f))
                Assert.AreEqual(0, NetworkTransport.ConnectWithSimulator(host, "127.0.0.1", 9, 0, out error, config));
        }
    }
}
