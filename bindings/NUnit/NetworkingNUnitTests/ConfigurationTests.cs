using System;
using NUnit.Framework;
using VuzerAroved.Networking;

namespace DerudTests.Networking
{
    // The transport's script-side configuration records: defaults, checks and copies.
    [TestFixture]
    public class ConfigurationTests
    {
        static ConnectionConfig Config(int packetSize, int fragmentSize)
        {
            var config = new ConnectionConfig();
            config.PacketSize = (ushort)packetSize;
            config.FragmentSize = (ushort)fragmentSize;
            return config;
        }

        [TestCase(127, 0, false)]
        [TestCase(128, 0, false)]
        [TestCase(129, 0, true)]
        [TestCase(1500, 1371, true)]
        [TestCase(1500, 1372, false)]
        [TestCase(1500, 500, true)]
        public void ValidateSizes(int packetSize, int fragmentSize, bool valid)
        {
            ConnectionConfig config = Config(packetSize, fragmentSize);
            if (valid)
                ConnectionConfig.Validate(config);
            else
            {
                var e = Assert.Throws<ArgumentOutOfRangeException>(() => ConnectionConfig.Validate(config));
                StringAssert.Contains("128", e.Message);
            }
        }

        [Test]
        public void ValidateNullAndChannelLimit()
        {
            Assert.Throws<NullReferenceException>(() => ConnectionConfig.Validate(null));
            var config = new ConnectionConfig();
            for (int i = 0; i < 255; ++i)
                config.AddChannel(QosType.Unreliable);
            ConnectionConfig.Validate(config);
            Assert.AreEqual(255, config.AddChannel(QosType.Reliable));
            Assert.Throws<ArgumentOutOfRangeException>(() => ConnectionConfig.Validate(config));
            Assert.Throws<ArgumentOutOfRangeException>(() => config.AddChannel(QosType.Reliable));
            Assert.AreEqual(256, config.ChannelCount);
        }

        [Test]
        public void ChannelsAndTheirChecks()
        {
            var config = new ConnectionConfig();
            Assert.AreEqual(0, config.AddChannel(QosType.ReliableSequenced));
            Assert.AreEqual(1, config.AddChannel(QosType.StateUpdate));
            Assert.AreEqual(QosType.StateUpdate, config.GetChannel(1));
            Assert.Throws<ArgumentOutOfRangeException>(() => config.GetChannel(2));
            var e = Assert.Throws<ArgumentOutOfRangeException>(() => config.AddChannel((QosType)9));
            StringAssert.EndsWith("9", e.Message);
        }

        [Test]
        public void DefaultsAndSetterChecks()
        {
            var config = new ConnectionConfig();
            Assert.AreEqual(1500, config.PacketSize);
            Assert.AreEqual(500, config.FragmentSize);
            Assert.AreEqual(1200u, config.ResendTimeout);
            Assert.AreEqual(10u, config.MinUpdateTimeout);
            Assert.AreEqual(128, config.MaxSentMessageQueueSize);
            Assert.Throws<ArgumentOutOfRangeException>(() => config.MinUpdateTimeout = 0);
            Assert.Throws<ArgumentOutOfRangeException>(() => config.UsePlatformSpecificProtocols = true);
            config.UsePlatformSpecificProtocols = false;

            var global = new GlobalConfig();
            Assert.AreEqual(1u, global.ThreadAwakeTimeout);
            Assert.AreEqual(2000, global.MaxPacketSize);
            Assert.AreEqual(ReactorModel.WaitOnSockets, global.ReactorModel);
            Assert.Throws<ArgumentOutOfRangeException>(() => global.ThreadAwakeTimeout = 0);
        }

        [Test]
        public void CopyDoesNotShareChannels()
        {
            var config = new ConnectionConfig();
            config.AddChannel(QosType.Reliable);
            config.AckDelay = 7;
            var copy = new ConnectionConfig(config);
            config.AddChannel(QosType.Unreliable);
            Assert.AreEqual(1, copy.ChannelCount);
            Assert.AreEqual(7u, copy.AckDelay);
            Assert.AreNotSame(config.Channels[0], copy.Channels[0]);
            Assert.Throws<NullReferenceException>(() => new ConnectionConfig(null));
            Assert.Throws<NullReferenceException>(() => new ChannelQOS((ChannelQOS)null));
        }

        [TestCase(1, true)]
        [TestCase(65535, true)]
        [TestCase(0, false)]
        [TestCase(65536, false)]
        public void TopologyConnectionCount(int count, bool valid)
        {
            if (valid)
            {
                Assert.AreEqual(count, new HostTopology(new ConnectionConfig(), count).MaxDefaultConnections);
                return;
            }
            var e = Assert.Throws<ArgumentOutOfRangeException>(() => new HostTopology(new ConnectionConfig(), count));
            Assert.AreEqual("maxDefaultConnections", e.ParamName);
        }

        [Test]
        public void TopologyTextsDifferForSmallAndLarge()
        {
            var small = Assert.Throws<ArgumentOutOfRangeException>(() => new HostTopology(new ConnectionConfig(), 0));
            var large = Assert.Throws<ArgumentOutOfRangeException>(() => new HostTopology(new ConnectionConfig(), 65536));
            Assert.AreNotEqual(small.Message, large.Message);
            Assert.Throws<NullReferenceException>(() => new HostTopology(null, 1));
            Assert.Throws<ArgumentOutOfRangeException>(() => new HostTopology(Config(127, 0), 1));
        }

        // The native copy's channels, read through its internal call.
        [Test]
        public void TheNativeCopyRefusesAChannelBeyondItsCount()
        {
            var config = new ConnectionConfig();
            config.AddChannel(QosType.Reliable);
            config.AddChannel(QosType.StateUpdate);
            Type wrapper = typeof(ConnectionConfig).Assembly.GetType("VuzerAroved.Networking.ConnectionConfigInternal");
            var native = (IDisposable)Activator.CreateInstance(wrapper, new object[] { config });
            try
            {
                var getChannel = wrapper.GetMethod("GetChannel");
                Assert.AreEqual(QosType.StateUpdate, getChannel.Invoke(native, new object[] { 1 }));
                var e = Assert.Throws<System.Reflection.TargetInvocationException>(() => getChannel.Invoke(native, new object[] { 2 }));
                Assert.IsInstanceOf<ArgumentOutOfRangeException>(e.InnerException);
                StringAssert.Contains("requested channel greater than channel size", e.InnerException.Message);
            }
            finally
            {
                native.Dispose();
            }
        }

        [Test]
        public void SpecialConfigurations()
        {
            var defaults = new ConnectionConfig();
            var topology = new HostTopology(defaults, 4);
            Assert.AreNotSame(defaults, topology.DefaultConfig);
            var special = new ConnectionConfig();
            special.PingTimeout = 321;
            Assert.AreEqual(1, topology.AddSpecialConnectionConfig(special));
            ConnectionConfig stored = topology.GetSpecialConnectionConfig(1);
            Assert.AreEqual(321u, stored.PingTimeout);
            Assert.AreNotSame(special, stored);
            Assert.Throws<ArgumentException>(() => topology.GetSpecialConnectionConfig(0));
            Assert.Throws<ArgumentException>(() => topology.GetSpecialConnectionConfig(2));
            Assert.AreEqual(128, topology.ReceivedMessagePoolSize);
        }

        // A special configuration is stored as given; the transport refuses a host whose special
        // configuration cannot carry its fragments, and takes the same topology once it can.
        [Test]
        public void ASpecialConfigurationIsCheckedWhenTheHostOpens()
        {
            var topology = new HostTopology(new ConnectionConfig(), 4);
            ConnectionConfig tooLarge = Config(600, 590);
            tooLarge.AddChannel(QosType.ReliableFragmented);
            Assert.Throws<ArgumentOutOfRangeException>(() => ConnectionConfig.Validate(tooLarge));
            Assert.AreEqual(1, topology.AddSpecialConnectionConfig(tooLarge));
            Assert.AreEqual(1, topology.SpecialConnectionConfigsCount);
            Assert.AreEqual((ushort)590, topology.GetSpecialConnectionConfig(1).FragmentSize);
            NetworkTransport.Init();
            try
            {
                Assert.AreEqual(-1, NetworkTransport.AddHost(topology, 0, "127.0.0.1"));
                topology.GetSpecialConnectionConfig(1).FragmentSize = 400;
                int host = NetworkTransport.AddHost(topology, 0, "127.0.0.1");
                Assert.That(host >= 0);
                Assert.IsTrue(NetworkTransport.RemoveHost(host));
            }
            finally
            {
                NetworkTransport.Shutdown();
            }
        }

        [Test]
        public void GrowthFactor()
        {
            var topology = new HostTopology(new ConnectionConfig(), 1);
            float justAbove = BitConverter.ToSingle(BitConverter.GetBytes(BitConverter.ToInt32(BitConverter.GetBytes(0.5f), 0) + 1), 0);
            foreach (float accepted in new[] { justAbove, 1.0f, 0.75f })
            {
                topology.MessagePoolSizeGrowthFactor = accepted;
                Assert.AreEqual(accepted, topology.MessagePoolSizeGrowthFactor);
            }
            foreach (float refused in new[] { 0.5f, 1.01f, float.NaN, 0.0f })
                Assert.Throws<ArgumentException>(() => topology.MessagePoolSizeGrowthFactor = refused);
        }

        [Test]
        public void VocabularyValues()
        {
            Assert.AreEqual(0, (int)NetworkError.NoError);
            Assert.AreEqual(10, (int)NetworkError.ConfigMismatch);
            Assert.AreEqual(3, (int)NetworkEventType.NoEvent);
            Assert.AreEqual(4, (int)NetworkEventType.BroadcastReceived);
            Assert.AreEqual(8, (int)QosType.AllCostDelivery);
        }
    }
}
