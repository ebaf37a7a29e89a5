using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace NavigationNUnitTests
{
    // The agent's members through its script class: on the grid, off any mesh, and destroyed.
    [TestFixture]
    public class NavMeshAgentTests : NavigationFixture
    {
        NavMeshAgent MakeAgent(Vector3 at)
        {
            return MakeObject("Agent", at).AddComponent<NavMeshAgent>();
        }

        [Test]
        public void AnAgentOnTheGridSearchesAndFollowsPaths()
        {
            LoadGrid();
            NavMeshAgent agent = MakeAgent(kStart);
            Assert.IsTrue(agent.isOnNavMesh);
            Assert.IsFalse(agent.hasPath);

            NavMeshPath path = new NavMeshPath();
            Assert.IsTrue(agent.CalculatePath(kEnd, path));
            AreClose(kCorners, path.corners, "searched corners");
            Assert.IsFalse(agent.hasPath, "the agent's own path is not changed");

            Vector3[] stale = path.corners;
            Assert.IsTrue(agent.CalculatePath(kEnd, path));
            Assert.AreNotSame(stale, path.corners, "the caller's path is cleared first");

            Assert.IsTrue(agent.SetPath(path));
            Assert.IsTrue(agent.hasPath);
            Assert.AreEqual(NavMeshPathStatus.PathComplete, agent.pathStatus);
            NavMeshPath first = agent.path;
            NavMeshPath second = agent.path;
            Assert.AreNotSame(first, second, "every read is a new path");
            AreClose(first.corners, second.corners, "the two reads' corners");
            AreClose(kCorners, first.corners, "the agent's corners");
            AreClose(kEnd, agent.pathEndPosition, "path end");

            NavMeshPath copy = new NavMeshPath();
            agent.CopyPathTo(copy);
            AreClose(kCorners, copy.corners, "the corners copied into the caller's path");
            Assert.AreEqual(NavMeshPathStatus.PathComplete, copy.status);

            agent.ResetPath();
            Assert.IsFalse(agent.hasPath);
            agent.path = first;
            Assert.IsTrue(agent.hasPath, "the setter installs the path");

            Assert.AreEqual(2f, agent.GetAreaCost(2), "the area table's cost");
            agent.SetAreaCost(3, 4);
#pragma warning disable 618
            Assert.AreEqual(4f, agent.GetLayerCost(3));
#pragma warning restore 618
            foreach (int area in new[] { -1, 32 })
                CollectionAssert.AreEqual(new[] { "Area index out of bounds" }, Engine.LoggedDuring(() => agent.SetAreaCost(area, 2)), area.ToString());
        }

        [Test]
        public void NullPathsAreRefused()
        {
            LoadGrid();
            NavMeshAgent agent = MakeAgent(kStart);
            Assert.Throws<NullReferenceException>(() => agent.path = null);
            Assert.Throws<NullReferenceException>(() => agent.CalculatePath(kEnd, null));
            Assert.Throws<NullReferenceException>(() => agent.SetPath(null));
        }

        [Test]
        public void QueriesFromTheAgentsPosition()
        {
            LoadGrid();
            NavMeshAgent agent = MakeAgent(new Vector3(2.5f, 0, 0.5f));
            NavMeshHit hit;
            Assert.IsTrue(agent.Raycast(new Vector3(4.5f, 0, 0.5f), out hit), "the wall stops it");
            Assert.AreEqual(3f, hit.position.x, 1e-4f);
            Assert.IsTrue(agent.FindClosestEdge(out hit));
            Assert.AreEqual(0.5f, hit.distance, 1e-4f);
            Assert.IsTrue(agent.Warp(new Vector3(0.5f, 0, 2.5f)));
            AreClose(new Vector3(0.5f, 0, 2.5f), agent.nextPosition, "warped");
            Assert.IsFalse(agent.nextOffMeshLinkData.valid, "no link on the way");
            Assert.IsFalse(agent.currentOffMeshLinkData.valid);
        }

        [Test]
        public void SettingsComeBackAndTheOlderNamesAlias()
        {
            LoadGrid();
            NavMeshAgent agent = MakeAgent(kStart);
            agent.areaMask = 5;
#pragma warning disable 618
            Assert.AreEqual(5, agent.walkableMask);
            agent.walkableMask = 9;
#pragma warning restore 618
            Assert.AreEqual(9, agent.areaMask);

            agent.speed = 4.5f;
            agent.angularSpeed = 90;
            agent.acceleration = 3;
            agent.stoppingDistance = 0.25f;
            agent.radius = 0.75f;
            agent.height = 1.5f;
            agent.baseOffset = 0.1f;
            agent.avoidancePriority = 20;
            agent.obstacleAvoidanceType = ObstacleAvoidanceType.GoodQualityObstacleAvoidance;
            Assert.AreEqual(new[] { 4.5f, 90f, 3f, 0.25f, 0.75f, 1.5f, 0.1f },
                            new[] { agent.speed, agent.angularSpeed, agent.acceleration, agent.stoppingDistance, agent.radius, agent.height, agent.baseOffset });
            Assert.AreEqual(20, agent.avoidancePriority);
            Assert.AreEqual(ObstacleAvoidanceType.GoodQualityObstacleAvoidance, agent.obstacleAvoidanceType);

            agent.autoTraverseOffMeshLink = false;
            agent.autoBraking = false;
            agent.autoRepath = false;
            agent.updatePosition = false;
            agent.updateRotation = false;
            Assert.IsFalse(agent.autoTraverseOffMeshLink || agent.autoBraking || agent.autoRepath || agent.updatePosition || agent.updateRotation);
            agent.autoBraking = true;
            agent.updateRotation = true;
            Assert.IsTrue(agent.autoBraking && agent.updateRotation);
        }

        [Test]
        public void WithoutAMeshCommandsSaySoAndBothStopsAlike()
        {
            NavMeshAgent agent = null;
            CollectionAssert.Contains(Engine.LoggedDuring(() => agent = MakeAgent(kStart)), "Failed to create agent because there is no valid NavMesh");
            Assert.IsFalse(agent.isOnNavMesh);
            const string stop = "\"Stop\" can only be called on an active agent that has been placed on a NavMesh.";
            CollectionAssert.AreEqual(new[] { stop }, Engine.LoggedDuring(() => agent.Stop()));
#pragma warning disable 618
            CollectionAssert.AreEqual(new[] { stop }, Engine.LoggedDuring(() => agent.Stop(true)));
#pragma warning restore 618
            Assert.IsFalse(agent.SetDestination(kEnd));
            Assert.AreEqual(NavMeshPathStatus.PathInvalid, agent.pathStatus);
            Assert.AreEqual(0, agent.path.corners.Length);
        }

        [Test]
        public void ADestroyedAgentRaisesAndChangesNothing()
        {
            LoadGrid();
            NavMeshAgent agent = MakeAgent(kStart);
            VuzerAroved.Object.DestroyImmediate(agent);
            NavMeshHit hit;
            NavMeshPath path = new NavMeshPath();
            Action[] calls = {
                () => { float unused = agent.speed; },
                () => agent.speed = 2,
                () => agent.destination = kEnd,
                () => agent.SetDestination(kEnd),
                () => agent.Raycast(kEnd, out hit),
                () => agent.CalculatePath(kEnd, path),
                () => { NavMeshPath unused = agent.path; },
                () => agent.Stop(),
            };
            foreach (Action call in calls)
                Assert.Throws<NullReferenceException>(() => call());
        }
    }
}
