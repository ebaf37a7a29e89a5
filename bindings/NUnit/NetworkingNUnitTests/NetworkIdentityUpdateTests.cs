using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved.Networking;

namespace VuzerAroved.Networking
{
    // Stands in for the high-level networking's class of that name: its static update is what
    // the transport's frame slot runs.
    public class NetworkIdentity
    {
        public static int updates;
        public static bool fail;

        public static void ZUveStaticUpdate()
        {
            ++updates;
            if (fail)
                throw new InvalidOperationException("thrown by the network identity's update");
        }
    }
}

namespace DerudTests.Networking
{
    [TestFixture]
    public class NetworkIdentityUpdateTests
    {
        [TearDown]
        public void StopTransport()
        {
            NetworkTransport.Shutdown();
            NetworkIdentity.fail = false;
        }

        [Test]
        public void EveryFrameOfARunningTransportRunsTheNetworkIdentitysStaticUpdate()
        {
            NetworkIdentity.updates = 0;
            Assert.IsFalse(Engine.RunNetworkTransportSlot(), "no transport, no slot");
            NetworkTransport.Init();
            Assert.IsTrue(Engine.RunNetworkTransportSlot());
            Assert.IsTrue(Engine.RunNetworkTransportSlot());
            Assert.AreEqual(2, NetworkIdentity.updates);

            // What the update throws stops neither the frame nor the next one.
            NetworkIdentity.fail = true;
            Assert.IsTrue(Engine.RunNetworkTransportSlot());
            Assert.IsTrue(Engine.RunNetworkTransportSlot());
            Assert.AreEqual(4, NetworkIdentity.updates);

            NetworkTransport.Shutdown();
            Assert.IsFalse(Engine.RunNetworkTransportSlot());
            Assert.AreEqual(4, NetworkIdentity.updates);
        }
    }
}
