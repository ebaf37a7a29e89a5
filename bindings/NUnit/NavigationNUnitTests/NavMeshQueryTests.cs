using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace NavigationNUnitTests
{
    // NavMesh's queries and NavMeshPath: inert without a mesh, as in the player, and on the grid.
    [TestFixture]
    public class NavMeshQueryTests : NavigationFixture
    {
        [Test]
        public void WithoutAMeshQueriesFindNothingAndPathsStayEmpty()
        {
            NavMeshHit hit;
            Assert.IsFalse(NavMesh.SamplePosition(kStart, out hit, 10, NavMesh.AllAreas));
            Assert.IsFalse(hit.hit);
            Assert.IsTrue(float.IsInfinity(hit.distance), "the record of a query that found nothing");
            Assert.IsFalse(NavMesh.Raycast(kStart, kEnd, out hit, NavMesh.AllAreas));
            Assert.IsFalse(NavMesh.FindClosestEdge(kStart, out hit, NavMesh.AllAreas));

            NavMeshPath path = new NavMeshPath();
            Assert.IsFalse(NavMesh.CalculatePath(kStart, kEnd, NavMesh.AllAreas, path));
            Assert.AreEqual(NavMeshPathStatus.PathInvalid, path.status);
            Assert.AreEqual(0, path.corners.Length);
            Assert.AreEqual(0, path.GetCornersNonAlloc(new Vector3[4]));

            NavMeshTriangulation mesh = NavMesh.CalculateTriangulation();
            Assert.AreEqual(new[] { 0, 0, 0 }, new[] { mesh.vertices.Length, mesh.indices.Length, mesh.areas.Length });
            Assert.AreEqual(0f, NavMesh.avoidancePredictionTime, "no manager to ask");
            NavMesh.pathfindingIterationsPerFrame = 50;
            Assert.AreEqual(0, NavMesh.pathfindingIterationsPerFrame);
        }

        [Test]
        public void ANullPathIsRefusedBeforeTheEngineIsAsked()
        {
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => NavMesh.CalculatePath(kStart, kEnd, NavMesh.AllAreas, null));
            StringAssert.DoesNotContain("CalculatePathInternal", e.StackTrace);
            LoadGrid();
            e = Assert.Throws<NullReferenceException>(() => NavMesh.CalculatePath(kStart, kEnd, NavMesh.AllAreas, null));
            StringAssert.DoesNotContain("CalculatePathInternal", e.StackTrace);
        }

        [Test]
        public void CornersAreCachedUntilTheNextSearch()
        {
            LoadGrid();
            NavMeshPath path = new NavMeshPath();
            Assert.IsTrue(NavMesh.CalculatePath(kStart, kEnd, NavMesh.AllAreas, path));
            Assert.AreEqual(NavMeshPathStatus.PathComplete, path.status);
            Vector3[] first = path.corners;
            AreClose(kCorners, first, "corners");
            Assert.AreSame(first, path.corners, "the same array until the path is cleared");

            first[0] = new Vector3(9, 9, 9);
            Assert.AreEqual(new Vector3(9, 9, 9), path.corners[0], "the cached array is the caller's");

            Assert.IsTrue(NavMesh.CalculatePath(kStart, kEnd, NavMesh.AllAreas, path));
            Vector3[] second = path.corners;
            Assert.AreNotSame(first, second, "a new search computes a new array");
            AreClose(kCorners, second, "corners after the new search");

            path.ClearCorners();
            Assert.AreEqual(0, path.corners.Length, "a cleared path has no polygons");
        }

        [Test]
        public void CornersIntoTheCallersArrayStopWhenItIsFull()
        {
            LoadGrid();
            NavMeshPath path = new NavMeshPath();
            Assert.IsTrue(NavMesh.CalculatePath(kStart, kEnd, NavMesh.AllAreas, path));
            Vector3 sentinel = new Vector3(-7, -7, -7);
            Vector3[] two = { sentinel, sentinel };
            Assert.AreEqual(2, path.GetCornersNonAlloc(two));
            AreClose(new[] { kCorners[0], kCorners[1] }, two, "two of four");

            Vector3[] six = { sentinel, sentinel, sentinel, sentinel, sentinel, sentinel };
            Assert.AreEqual(4, path.GetCornersNonAlloc(six));
            AreClose(kCorners[3], six[3], "the last corner");
            Assert.AreEqual(sentinel, six[4], "past the corners nothing is written");
            Assert.AreEqual(0, path.GetCornersNonAlloc(new Vector3[0]));

            Assert.Throws<NullReferenceException>(() => path.GetCornersNonAlloc(null));
            AreClose(kCorners, path.corners, "the path after the refused call");
        }

        [Test]
        public void SamplesRaysAndEdgesOnTheGrid()
        {
            LoadGrid(5);
            NavMeshHit hit;
            Assert.IsTrue(NavMesh.SamplePosition(new Vector3(1.5f, 0.5f, 1.5f), out hit, 1, NavMesh.AllAreas));
            Assert.IsTrue(hit.hit);
            AreClose(new Vector3(1.5f, 0, 1.5f), hit.position, "sampled point");
            Assert.AreEqual(0.5f, hit.distance, 1e-4f);
            Assert.IsFalse(NavMesh.SamplePosition(new Vector3(5.5f, 0, 2.5f), out hit, 0.2f, 1), "area 2 is not in mask 1");
            Assert.IsTrue(NavMesh.SamplePosition(new Vector3(5.5f, 0, 2.5f), out hit, 0.2f, 1 << 2));
            Assert.AreEqual(1 << 2, hit.mask);

            Assert.IsTrue(NavMesh.Raycast(new Vector3(2.5f, 0, 0.5f), new Vector3(4.5f, 0, 0.5f), out hit, NavMesh.AllAreas), "the wall stops it");
            Assert.AreEqual(3f, hit.position.x, 1e-4f);
            Assert.IsFalse(NavMesh.Raycast(new Vector3(0.5f, 0, 2.5f), new Vector3(4.5f, 0, 2.5f), out hit, NavMesh.AllAreas), "past the wall");

            Assert.IsTrue(NavMesh.FindClosestEdge(new Vector3(2.5f, 0, 0.5f), out hit, NavMesh.AllAreas));
            Assert.AreEqual(0.5f, hit.distance, 1e-4f);
        }

        [Test]
        public void TheAreaTableAnswersScriptsAndMasksFilterThePathSearch()
        {
            LoadGrid(5);
            Assert.AreEqual(2, NavMesh.GetAreaFromName("Jump"));
            Assert.AreEqual(-1, NavMesh.GetAreaFromName("No such area"));
            Assert.AreEqual(2f, NavMesh.GetAreaCost(2));
#pragma warning disable 618
            NavMesh.SetLayerCost(3, 4.5f);
            Assert.AreEqual(4.5f, NavMesh.GetLayerCost(3), "the layer calls are the area calls");
            Assert.AreEqual(0, NavMesh.GetNavMeshLayerFromName("Walkable"));
#pragma warning restore 618
            CollectionAssert.Contains(Engine.LoggedDuring(() => NavMesh.SetAreaCost(-1, 3)), "Index out of bounds");
            CollectionAssert.Contains(Engine.LoggedDuring(() => NavMesh.GetAreaCost(32)), "Index out of bounds");

            NavMeshPath path = new NavMeshPath();
            Assert.IsTrue(NavMesh.CalculatePath(new Vector3(0.5f, 0, 2.5f), new Vector3(5.5f, 0, 2.5f), NavMesh.AllAreas, path));
            Assert.AreEqual(NavMeshPathStatus.PathComplete, path.status);
            Assert.IsFalse(NavMesh.CalculatePath(new Vector3(0.5f, 0, 2.5f), new Vector3(5.5f, 0, 2.5f), 1 << 2, path),
                           "no polygon of the start's area in the mask");
        }

        [Test]
        public void TriangulationHoldsTheGridsCells()
        {
            LoadGrid(5);
            NavMeshTriangulation mesh = NavMesh.CalculateTriangulation();
            Assert.Greater(mesh.vertices.Length, 0);
            Assert.AreEqual(0, mesh.indices.Length % 3);
            Assert.AreEqual(mesh.indices.Length / 3, mesh.areas.Length);
            Assert.AreEqual(2 * 16, mesh.areas.Length, "two triangles for each of the 16 cells");
            CollectionAssert.Contains(mesh.areas, 2);
#pragma warning disable 618
            Assert.AreSame(mesh.areas, mesh.layers);
            Vector3[] vertices;
            int[] indices;
            NavMesh.Triangulate(out vertices, out indices);
#pragma warning restore 618
            Assert.AreEqual(mesh.vertices, vertices);
            Assert.AreEqual(mesh.indices, indices);
        }

        [Test]
        public void AnythingButATriangulationIsRefusedNamingBothClasses()
        {
            MethodInfo unbox = typeof(NavMesh).GetMethod("UnboxTriangulation", BindingFlags.Static | BindingFlags.NonPublic);
            TargetInvocationException e = Assert.Throws<TargetInvocationException>(() => unbox.Invoke(null, new object[] { 5 }));
            Assert.IsInstanceOf<InvalidCastException>(e.InnerException);
            StringAssert.Contains("System.Int32", e.InnerException.Message);
            StringAssert.Contains("VuzerAroved.NavMeshTriangulation", e.InnerException.Message);
            e = Assert.Throws<TargetInvocationException>(() => unbox.Invoke(null, new object[] { null }));
            Assert.IsInstanceOf<NullReferenceException>(e.InnerException);
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void DropPaths(int count)
        {
            for (int i = 0; i < count; i++)
                new NavMeshPath().ClearCorners();
        }

        // The finaliser's thread only queues the release of the engine path; the main thread
        // applies it.
        [Test]
        public void ADroppedPathIsReleasedOnTheMainThread()
        {
            Engine.DrainMainThreadReleases();
            DropPaths(100);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Assert.Greater(Engine.QueuedMainThreadReleases(), 0, "the finaliser queued releases");
            Engine.DrainMainThreadReleases();
            Assert.AreEqual(0, Engine.QueuedMainThreadReleases());
        }

        [Test]
        public void HitReadsTrueForAnyNonZeroWord()
        {
            FieldInfo word = typeof(NavMeshHit).GetField("m_Hit", BindingFlags.Instance | BindingFlags.NonPublic);
            foreach (int stored in new[] { 1, 2, -1 })
            {
                object boxed = new NavMeshHit();
                word.SetValue(boxed, stored);
                Assert.IsTrue(((NavMeshHit)boxed).hit, stored.ToString());
            }
            NavMeshHit hit = new NavMeshHit();
            hit.hit = true;
            Assert.AreEqual(1, word.GetValue(hit));
            hit.hit = false;
            Assert.AreEqual(0, word.GetValue(hit));
        }
    }
}
