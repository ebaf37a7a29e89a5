using System;
using System.Reflection;
using NUnit.Framework;
using VuzerAroved;

namespace NavigationNUnitTests
{
    // Obstacles and off-mesh links through their script classes.
    [TestFixture]
    public class NavMeshObstacleAndLinkTests : NavigationFixture
    {
        [Test]
        public void ObstacleShapeReadsBackThroughTheExtents()
        {
            NavMeshObstacle obstacle = MakeObject("Obstacle", Vector3.zero).AddComponent<NavMeshObstacle>();
            obstacle.shape = NavMeshObstacleShape.Box;
            Assert.AreEqual(NavMeshObstacleShape.Box, obstacle.shape);
            obstacle.size = new Vector3(2, 4, 6);
            Assert.AreEqual(new Vector3(2, 4, 6), obstacle.size);
            Assert.AreEqual(1f, obstacle.radius, "the radius is the x extent");
            Assert.AreEqual(4f, obstacle.height);
            obstacle.height = 2;
            Assert.AreEqual(2f, obstacle.height);
            obstacle.center = new Vector3(0, 1, 0);
            obstacle.velocity = new Vector3(1, 0, 0);
            Assert.AreEqual(new Vector3(0, 1, 0), obstacle.center);
            Assert.AreEqual(new Vector3(1, 0, 0), obstacle.velocity);
            obstacle.carving = true;
            obstacle.carveOnlyStationary = false;
            obstacle.carvingMoveThreshold = 0.2f;
            obstacle.carvingTimeToStationary = 0.7f;
            Assert.IsTrue(obstacle.carving);
            Assert.IsFalse(obstacle.carveOnlyStationary);
            Assert.AreEqual(new[] { 0.2f, 0.7f }, new[] { obstacle.carvingMoveThreshold, obstacle.carvingTimeToStationary });

            VuzerAroved.Object.DestroyImmediate(obstacle);
            Assert.Throws<NullReferenceException>(() => obstacle.size = Vector3.one);
            Assert.Throws<NullReferenceException>(() => obstacle.FitExtents());
        }

        [Test]
        public void LinkSettingsAliasAndTransformsComeBack()
        {
            LoadGrid();
            GameObject start = MakeObject("Start", new Vector3(0.5f, 0, 2.5f));
            GameObject end = MakeObject("End", new Vector3(5.5f, 0, 2.5f));
            OffMeshLink link = MakeObject("Link", Vector3.zero).AddComponent<OffMeshLink>();
            Assert.IsNull(link.startTransform);
            link.startTransform = start.transform;
            link.endTransform = end.transform;
            Assert.AreSame(start.transform, link.startTransform);
            Assert.AreSame(end.transform, link.endTransform);
            link.UpdatePositions();
            Assert.IsFalse(link.occupied);

            link.area = 2;
#pragma warning disable 618
            Assert.AreEqual(2, link.navMeshLayer);
            link.navMeshLayer = 0;
#pragma warning restore 618
            Assert.AreEqual(0, link.area);
            link.costOverride = 3.5f;
            link.biDirectional = false;
            link.activated = false;
            link.autoUpdatePositions = true;
            Assert.AreEqual(3.5f, link.costOverride);
            Assert.IsFalse(link.biDirectional || link.activated);
            Assert.IsTrue(link.autoUpdatePositions);
            link.endTransform = null;
            Assert.IsNull(link.endTransform);

            // A link record finds its component by instance id.
            FieldInfo id = typeof(OffMeshLinkData).GetField("m_InstanceID", BindingFlags.Instance | BindingFlags.NonPublic);
            object record = new OffMeshLinkData();
            id.SetValue(record, link.GetInstanceID());
            Assert.AreSame(link, ((OffMeshLinkData)record).offMeshLink);
            id.SetValue(record, start.GetInstanceID());
            Assert.IsNull(((OffMeshLinkData)record).offMeshLink, "a game object is no link");

            id.SetValue(record, link.GetInstanceID());
            VuzerAroved.Object.DestroyImmediate(link);
            Assert.Throws<NullReferenceException>(() => link.area = 1);
            Assert.IsNull(((OffMeshLinkData)record).offMeshLink, "a destroyed link is gone from its record too");
        }

        // A link across the wall is the short way: the path takes it, and an agent on that path
        // reports it as its next link, record by value.
        [Test]
        public void APathAcrossALinkReachesTheAgentsLinkRecord()
        {
            LoadGrid();
            Vector3 from = new Vector3(2.5f, 0, 1.5f), to = new Vector3(4.5f, 0, 1.5f);
            OffMeshLink link = MakeObject("Link", Vector3.zero).AddComponent<OffMeshLink>();
            link.startTransform = MakeObject("Start", from).transform;
            link.endTransform = MakeObject("End", to).transform;
            link.UpdatePositions();

            NavMeshPath path = new NavMeshPath();
            Assert.IsTrue(NavMesh.CalculatePath(kStart, kEnd, NavMesh.AllAreas, path));
            AreClose(new[] { kStart, from, to, kEnd }, path.corners, "corners over the link");

            NavMeshAgent agent = MakeObject("Agent", kStart).AddComponent<NavMeshAgent>();
            Assert.IsTrue(agent.SetPath(path));
            OffMeshLinkData next = agent.nextOffMeshLinkData;
            Assert.IsTrue(next.valid);
            Assert.IsTrue(next.activated);
            Assert.AreEqual(OffMeshLinkType.LinkTypeManual, next.linkType);
            AreClose(from, next.startPos, "link start");
            AreClose(to, next.endPos, "link end");
            Assert.AreSame(link, next.offMeshLink);
            Assert.IsFalse(agent.isOnOffMeshLink);
            Assert.IsFalse(agent.currentOffMeshLinkData.valid, "not on it yet");
        }

        [Test]
        public void LinkRecordFlagsReadTrueForAnyNonZeroWord()
        {
            FieldInfo valid = typeof(OffMeshLinkData).GetField("m_Valid", BindingFlags.Instance | BindingFlags.NonPublic);
            FieldInfo activated = typeof(OffMeshLinkData).GetField("m_Activated", BindingFlags.Instance | BindingFlags.NonPublic);
            object record = new OffMeshLinkData();
            Assert.IsFalse(((OffMeshLinkData)record).valid || ((OffMeshLinkData)record).activated);
            valid.SetValue(record, 7);
            activated.SetValue(record, -1);
            Assert.IsTrue(((OffMeshLinkData)record).valid && ((OffMeshLinkData)record).activated);
        }
    }
}
