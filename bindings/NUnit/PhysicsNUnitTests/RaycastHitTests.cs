using NUnit.Framework;
using VuzerAroved;

namespace PhysicsNUnitTests
{
    // The hit record's derived members.
    [TestFixture]
    public class RaycastHitTests : PhysicsFixture
    {
        // (u, v) as set through barycentricCoordinate's y and z: the first is always derived.
        [TestCase(0.2f, 0.3f, 0.5f, 0.2f, 0.3f, 0.5f)]
        [TestCase(0.9f, 0.3f, 0.5f, 0.2f, 0.3f, 0.5f)]
        [TestCase(0.0f, 0.25f, 0.5f, 0.25f, 0.25f, 0.5f)]
        public void TheBarycentricCoordinateKeepsOnlyItsLastTwo(float x, float y, float z, float rx, float ry, float rz)
        {
            RaycastHit hit = new RaycastHit();
            hit.barycentricCoordinate = new Vector3(x, y, z);
            AreClose(new Vector3(rx, ry, rz), hit.barycentricCoordinate, "barycentric");
        }

        [Test]
        public void AHitOnABoxHasNoTriangleAndNoTextureCoordinates()
        {
            MakeBox("Box", new Vector3(0.0f, 0.0f, 3.0f));
            MakeObject("Ball", new Vector3(0.0f, 5.0f, 3.0f)).AddComponent<SphereCollider>();
            foreach (Vector3 origin in new[] { Vector3.zero, new Vector3(0.0f, 5.0f, 0.0f) })
            {
                RaycastHit hit;
                Assert.IsTrue(Physics.Raycast(origin, Vector3.forward, out hit));
                Assert.AreEqual(-1, hit.triangleIndex);
                Assert.AreEqual(Vector2.zero, hit.textureCoord);
#pragma warning disable 618
                Assert.AreEqual(hit.textureCoord2, hit.textureCoord1);
#pragma warning restore 618
                Assert.AreEqual(hit.textureCoord2, hit.lightmapCoord, "a collider without a renderer");
                Assert.AreSame(hit.collider.transform, hit.transform);
                AreClose(-Vector3.forward, hit.normal, "normal");
            }
        }

        [Test]
        public void LightmapCoordinatesOfAMissRaise()
        {
            RaycastHit miss = new RaycastHit();
            Assert.Throws<System.NullReferenceException>(() => { Vector2 unused = miss.lightmapCoord; });
            Assert.AreEqual(Vector2.zero, miss.textureCoord, "texture coordinates never raise");
        }
    }
}
