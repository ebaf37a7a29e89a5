using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace PhysicsNUnitTests
{
    // The hit record's derived members, and what a hit says of the body its collider is on.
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

        // A 2 x 2 quad at z = 3 facing the origin, its first uv set the position halved: the point
        // (1.5, 0.5) lies at barycentric (0.25, 0.25, 0.5) of the lower triangle, so (0.75, 0.25).
        // The second set puts (0.5, 0.5) on the bottom corners, (1, 0) and (0, 1) on the top ones:
        // 0.25 (0.5, 0.5) + 0.25 (1, 0) + 0.5 (0.5, 0.5) = (0.625, 0.375).
        [Test]
        public void AHitOnATexturedMeshAnswersItsTextureCoordinates()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(0, 0, 0), new Vector3(2, 0, 0), new Vector3(2, 2, 0), new Vector3(0, 2, 0) };
            mesh.uv = new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0, 1) };
            mesh.uv2 = new[] { new Vector2(0.5f, 0.5f), new Vector2(0.5f, 0.5f), new Vector2(1, 0), new Vector2(0, 1) };
            mesh.triangles = new[] { 0, 3, 2, 0, 2, 1 };
            MeshCollider quad = MakeObject("Quad", new Vector3(0.0f, 0.0f, 3.0f)).AddComponent<MeshCollider>();
            quad.sharedMesh = mesh;

            RaycastHit hit;
            Assert.IsTrue(Physics.Raycast(new Vector3(1.5f, 0.5f, 0.0f), Vector3.forward, out hit));
            Assert.AreSame(quad, hit.collider);
            Assert.AreEqual(1, hit.triangleIndex);
            AreClose(new Vector3(0.25f, 0.25f, 0.5f), hit.barycentricCoordinate, "barycentric");
            Assert.AreEqual(0.75f, hit.textureCoord.x, 1e-4f);
            Assert.AreEqual(0.25f, hit.textureCoord.y, 1e-4f);
            Assert.AreEqual(0.625f, hit.textureCoord2.x, 1e-4f);
            Assert.AreEqual(0.375f, hit.textureCoord2.y, 1e-4f);
            Assert.AreEqual(hit.textureCoord2, hit.lightmapCoord, "a collider without a renderer");
        }

        [Test]
        public void AHitOnABodysChildNamesTheBodyAndTheBodysTransform()
        {
            GameObject cart = MakeObject("Cart", new Vector3(0.0f, 0.0f, 5.0f));
            Rigidbody body = cart.AddComponent<Rigidbody>();
            body.isKinematic = true;
            GameObject wheelObject = MakeObject("Wheel", new Vector3(0.0f, 0.0f, 3.0f));
            wheelObject.transform.SetParent(cart.transform, true);
            BoxCollider wheel = wheelObject.AddComponent<BoxCollider>();
            BoxCollider wall = MakeBox("Wall", new Vector3(3.0f, 0.0f, 3.0f));
            Assert.AreSame(body, wheel.attachedRigidbody, "the parent's body carries the child's shape");
            Assert.IsNull(wall.attachedRigidbody, "a static collider");

            RaycastHit hit;
            Assert.IsTrue(Physics.Raycast(Vector3.zero, Vector3.forward, out hit));
            Assert.AreSame(wheel, hit.collider);
            Assert.AreSame(body, hit.rigidbody);
            Assert.AreSame(cart.transform, hit.transform, "the body's transform, not the collider's");
            RaycastHit[] all = Physics.RaycastAll(Vector3.zero, Vector3.forward);
            Assert.AreEqual(1, all.Length);
            Assert.AreSame(cart.transform, all[0].transform);

            Assert.IsTrue(Physics.Raycast(new Vector3(3.0f, 0.0f, 0.0f), Vector3.forward, out hit));
            Assert.IsNull(hit.rigidbody);
            Assert.AreSame(wall.transform, hit.transform);

            wheel.enabled = false;
            Assert.IsNull(wheel.attachedRigidbody, "a collider without a shape");
            wheel.enabled = true;
            Assert.AreSame(body, wheel.attachedRigidbody);
            Assert.IsTrue(Physics.Raycast(Vector3.zero, Vector3.forward, out hit));
            Object.DestroyImmediate(wheelObject);
            Assert.IsNull(hit.rigidbody, "a destroyed collider counts as none");
            Assert.IsNull(hit.transform);
        }

        [Test]
        public void AMissNamesNoColliderBodyOrTransform()
        {
            MakeBox("Aside", new Vector3(3.0f, 0.0f, 3.0f));
            RaycastHit hit;
            Assert.IsFalse(Physics.Raycast(Vector3.zero, Vector3.forward, out hit));
            Assert.IsNull(hit.collider);
            Assert.IsNull(hit.rigidbody);
            Assert.IsNull(hit.transform);
        }

        [Test]
        public void ABodyThatDetectsNoCollisionsIsFoundByNoQuery()
        {
            GameObject crate = MakeObject("Crate", new Vector3(0.0f, 0.0f, 3.0f));
            crate.AddComponent<BoxCollider>();
            Rigidbody body = crate.AddComponent<Rigidbody>();
            body.isKinematic = true;
            RaycastHit hit;
            Assert.IsTrue(Physics.Raycast(Vector3.zero, Vector3.forward, out hit));
            body.detectCollisions = false;
            Assert.IsFalse(body.detectCollisions);
            Assert.IsFalse(Physics.Raycast(Vector3.zero, Vector3.forward, out hit));
            Assert.AreEqual(0, Physics.RaycastAll(Vector3.zero, Vector3.forward).Length);
            Assert.AreEqual(0, Physics.OverlapSphere(new Vector3(0.0f, 0.0f, 3.0f), 0.1f).Length);
            body.detectCollisions = true;
            Assert.IsTrue(Physics.Raycast(Vector3.zero, Vector3.forward, out hit));
            Assert.AreSame(body, hit.rigidbody);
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
