using System;
using NUnit.Framework;
using VuzerAroved;
using DerudTesting;

namespace DerudTests.LegacyNetwork
{
    // Ping's script object and its native ping. Whether an echo comes back depends on the
    // machine's ICMP rights, so no test waits for one.
    [TestFixture]
    public class PingTests : LegacyNetworkFixture
    {
        [Test]
        public void ADestroyedPingIsNotDoneAndHasNoTimeOrAddress()
        {
            var ping = new Ping("127.0.0.1");
            Assert.AreEqual("127.0.0.1", ping.ip);
            ping.DestroyPing();
            Assert.IsFalse(ping.isDone);
            Assert.AreEqual(0, ping.time);
            Assert.IsNull(ping.ip);
            // A second release releases nothing.
            ping.DestroyPing();
            Assert.IsFalse(ping.isDone);
        }

        [Test]
        public void PingsLeftToTheFinaliserAreReleased()
        {
            for (int i = 0; i < 4; ++i)
                new Ping("127.0.0.1");
            GC.Collect();
            GC.WaitForPendingFinalizers();
            // The queued pings start on later frames, one at a time, whatever became of their
            // script objects.
            Engine.PumpLegacyNetwork(3);
            var last = new Ping("127.0.0.1");
            Assert.AreEqual("127.0.0.1", last.ip);
            last.DestroyPing();
        }
    }
}
