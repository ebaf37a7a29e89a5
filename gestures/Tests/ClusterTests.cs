using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // Fingers grouped by place and time.
    [TestFixture]
    public class ClusterTests : GestureFixture
    {
        FingerClusterManager Clusters { get { return GestureKit.DefaultClusterManager; } }

        // (gap in pixels, frames of 1/64 s between the two touches, clusters): 30 frames are
        // 0.47 s, 39 are 0.61 s.
        [TestCase(100f, 1, 1)]
        [TestCase(400f, 1, 2)]
        [TestCase(100f, 30, 1)]
        [TestCase(10f, 39, 2)]
        public void TwoFingersFormClustersByPlaceAndTime(float gap, int later, int expected)
        {
            MakeKit();
            Down(0, 100f, 100f);
            Frames(later);
            Down(1, 100f + gap, 100f);
            Frame();
            Assert.AreEqual(expected, Clusters.Clusters.Count);
        }

        [Test]
        public void InOneFrameTheLowerSlotOpensTheCluster()
        {
            MakeKit();
            Down(3, 100f, 100f);
            Down(1, 110f, 100f);
            Frame();
            Assert.AreEqual(1, Clusters.Clusters.Count);
            Cluster cluster = Clusters.Clusters[0];
            Assert.AreEqual(2, cluster.Fingers.Count);
            Assert.AreEqual(1, cluster.Fingers[0].Index);
            Assert.AreEqual(3, cluster.Fingers[1].Index);
        }

        [Test]
        public void IdsAreNeverReusedAndClustersArePooled()
        {
            MakeKit();
            Down(0, 100f, 100f);
            Down(1, 120f, 100f);
            Frame();
            Cluster first = Clusters.Clusters[0];
            int firstId = first.Id;
            Up(1);
            Frame();
            Assert.AreEqual(1, Clusters.Clusters.Count);
            Assert.AreEqual(firstId, Clusters.Clusters[0].Id, "one finger left keeps the cluster");
            Assert.AreEqual(1, Clusters.FingersRemoved.Count);
            Up(0);
            Frame();
            Assert.AreEqual(0, Clusters.Clusters.Count);
            Assert.AreEqual(1, Clusters.GetClustersPool().Count);
            Down(2, 300f, 300f);
            Frame();
            Assert.AreSame(first, Clusters.Clusters[0], "the cluster object is reused");
            Assert.AreEqual(firstId + 1, Clusters.Clusters[0].Id);
            Assert.AreEqual(1, Clusters.Clusters[0].Fingers.Count);
            Assert.AreSame(first, Clusters.FindClusterById(firstId + 1));
            Assert.IsNull(Clusters.FindClusterById(firstId));
        }

        // 1 cm at 326 dpi is about 128.3 pixels.
        [TestCase(128f, 1)]
        [TestCase(129f, 2)]
        public void ARadiusInCentimetres(float gap, int expected)
        {
            MakeKit();
            Clusters.distanceUnit = DistanceUnit.Centimeters;
            Clusters.clusterRadius = 1f;
            Down(0, 100f, 100f);
            Frame();
            Down(1, 100f + gap, 100f);
            Frame();
            Assert.AreEqual(expected, Clusters.Clusters.Count);
        }
    }
}
