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
    }
}
