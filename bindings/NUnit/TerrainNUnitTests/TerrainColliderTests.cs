using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace TerrainNUnitTests
{
    // The terrain collider from script code: its data, and raycasts that find the heights.
    [TestFixture]
    public class TerrainColliderTests : TerrainFixture
    {
        [SetUp]
        public void StartPhysics()
        {
            Engine.EnsurePhysicsManager();
        }

        [Test]
        public void RaysHitTheHeightsOfItsData()
        {
            TerrainData data = MakeData();
            data.SetHeights(0, 0, Filled(33, 33, 0.3f));
            GameObject terrain = Make("Terrain");
            terrain.transform.position = new Vector3(100, 0, 0);
            TerrainCollider collider = terrain.AddComponent<TerrainCollider>();
            Assert.IsNull(collider.terrainData);
            collider.terrainData = data;
            Assert.AreSame(data, collider.terrainData);

            RaycastHit hit;
            Assert.IsTrue(Physics.Raycast(new Vector3(110, 50, 10), Vector3.down, out hit, 100, -1));
            Assert.AreEqual(3f, hit.point.y, 1e-2f);
            Assert.AreSame(collider, hit.collider);

            data.SetHeights(10, 10, Filled(1, 1, 0.8f));
            Assert.IsTrue(Physics.Raycast(new Vector3(110, 50, 10), Vector3.down, out hit, 100, -1));
            Assert.AreEqual(8f, hit.point.y, 1e-2f, "an edit reaches the collider");

            collider.terrainData = null;
            Assert.IsNull(collider.terrainData);
            Assert.IsFalse(Physics.Raycast(new Vector3(110, 50, 10), Vector3.down, out hit, 100, -1));
        }

        // A unit cube's corners and its outward faces.
        static Mesh Cube()
        {
            Mesh mesh = new Mesh();
            Vector3[] corners = new Vector3[8];
            for (int i = 0; i < 8; i++)
                corners[i] = new Vector3((i & 1) != 0 ? 0.5f : -0.5f, (i & 2) != 0 ? 0.5f : -0.5f, (i & 4) != 0 ? 0.5f : -0.5f);
            mesh.vertices = corners;
            mesh.triangles = new[] { 0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5 };
            return mesh;
        }

        [Test]
        public void AConvexMeshBodyRestsOnItAndAKinematicMeshBodySweepsOntoIt()
        {
            Mesh cube = Cube();
            try
            {
                TerrainData data = MakeData();
                data.SetHeights(0, 0, Filled(33, 33, 0.3f));
                GameObject terrain = Make("Terrain");
                terrain.transform.position = new Vector3(100, 0, 0);
                TerrainCollider collider = terrain.AddComponent<TerrainCollider>();
                collider.terrainData = data;

                GameObject hull = Make("Hull");
                hull.transform.position = new Vector3(110, 6, 10);
                MeshCollider hullCollider = hull.AddComponent<MeshCollider>();
                hullCollider.convex = true;
                hullCollider.sharedMesh = cube;
                hull.AddComponent<Rigidbody>();

                // Kinematic first, so that the triangle shape may join the body.
                GameObject platform = Make("Platform");
                platform.transform.position = new Vector3(120, 8, 20);
                Rigidbody carrier = platform.AddComponent<Rigidbody>();
                carrier.isKinematic = true;
                platform.AddComponent<MeshCollider>().sharedMesh = cube;

                Engine.StepPhysics(150, 0.02f);
                Assert.AreEqual(3.5f, hull.transform.position.y, 2e-2f, "the hull rests on the heights");
                Assert.AreEqual(8, platform.transform.position.y, 1e-4f, "the kinematic body stays where it is put");

                RaycastHit hit;
                Assert.IsTrue(carrier.SweepTest(Vector3.down, out hit), "the kinematic mesh body sweeps down");
                Assert.AreSame(collider, hit.collider);
                Assert.AreEqual(4.5f, hit.distance, 1e-2f, "its underside to the heights");
                Assert.AreEqual(3, hit.point.y, 1e-2f);
                Assert.AreEqual(1, hit.normal.y, 1e-3f);
                Assert.IsFalse(carrier.SweepTest(Vector3.up, out hit), "nothing above");
            }
            finally
            {
                Object.DestroyImmediate(cube);
            }
        }
    }
}
