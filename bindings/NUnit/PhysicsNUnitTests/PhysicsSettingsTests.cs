using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;

namespace PhysicsNUnitTests
{
    // The global settings as script code reads and writes them.
    [TestFixture]
    public class PhysicsSettingsTests : PhysicsFixture
    {
        [Test]
        public void GravityAndThresholdsRoundTrip()
        {
            Physics.gravity = new Vector3(0.0f, -3.0f, 1.0f);
            AreClose(new Vector3(0.0f, -3.0f, 1.0f), Physics.gravity, "gravity");
            Physics.bounceThreshold = 4.0f;
            Assert.AreEqual(4.0f, Physics.bounceThreshold);
#pragma warning disable 618
            Assert.AreEqual(4.0f, Physics.bounceTreshold, "the old name reads the same setting");
            Physics.bounceTreshold = 3.0f;
#pragma warning restore 618
            Assert.AreEqual(3.0f, Physics.bounceThreshold);
            Physics.sleepThreshold = 0.25f;
            Assert.AreEqual(0.25f, Physics.sleepThreshold);
        }

        // (written, read back)
        [TestCase(0, 1)]
        [TestCase(7, 7)]
        [TestCase(500, 100)]
        public void SolverIterationsAreClamped(int written, int read)
        {
            Physics.solverIterationCount = written;
            Assert.AreEqual(read, Physics.solverIterationCount);
        }

        [Test]
        public void ANonPositiveContactOffsetIsRefusedWithItsMessage()
        {
            float before = Physics.defaultContactOffset;
            List<string> logged = LoggedBy(() => Physics.defaultContactOffset = 0.0f);
            CollectionAssert.Contains(logged, "The default contact offset must be greater than zero");
            Assert.AreEqual(before, Physics.defaultContactOffset);
            Physics.defaultContactOffset = 0.05f;
            Assert.AreEqual(0.05f, Physics.defaultContactOffset, 1e-6f);
        }

        [Test]
        public void TheSettingsThatAreGoneReadZeroAndKeepNothing()
        {
#pragma warning disable 618
            Physics.maxAngularVelocity = 10.0f;
            Assert.AreEqual(0.0f, Physics.maxAngularVelocity);
            Physics.sleepVelocity = 2.0f;
            Assert.AreEqual(0.0f, Physics.sleepVelocity);
            Physics.sleepAngularVelocity = 2.0f;
            Assert.AreEqual(0.0f, Physics.sleepAngularVelocity);
            Physics.minPenetrationForPenalty = 2.0f;
            Assert.AreEqual(0.0f, Physics.minPenetrationForPenalty);
            Physics.penetrationPenaltyForce = 2.0f;
            Assert.AreEqual(0.0f, Physics.penetrationPenaltyForce);
#pragma warning restore 618
        }

        [Test]
        public void TheLayerMaskConstants()
        {
            Assert.AreEqual(4, Physics.IgnoreRaycastLayer);
            Assert.AreEqual(-5, Physics.DefaultRaycastLayers);
            Assert.AreEqual(-1, Physics.AllLayers);
        }
    }
}
