using System;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace PhysicsNUnitTests
{
    // Colliders from script code: sizes and switches, bounds, the single-collider raycast.
    [TestFixture]
    public class ColliderTests : PhysicsFixture
    {
        // Smooth sphere collisions are always on: the setting reads true whatever was set, also on
        // a destroyed collider, since it never reaches the engine.
        [Test]
        public void SmoothSphereCollisionsAreAlwaysOn()
        {
            MeshCollider collider = MakeObject("Mesh", Vector3.zero).AddComponent<MeshCollider>();
#pragma warning disable 618
            Assert.IsTrue(collider.smoothSphereCollisions);
            collider.smoothSphereCollisions = false;
            Assert.IsTrue(collider.smoothSphereCollisions);
            Object.DestroyImmediate(collider);
            Assert.IsTrue(collider.smoothSphereCollisions);
            collider.smoothSphereCollisions = false;
#pragma warning restore 618
        }

        [Test]
        public void BoxSizesCentresAndExtents()
        {
            BoxCollider box = MakeBox("Box", Vector3.zero);
#pragma warning disable 618
            box.extents = new Vector3(1.0f, 2.0f, 3.0f);
            AreClose(new Vector3(2.0f, 4.0f, 6.0f), box.size, "size");
            box.size = new Vector3(2.0f, 4.0f, 6.0f);
            AreClose(new Vector3(1.0f, 2.0f, 3.0f), box.extents, "extents");
#pragma warning restore 618
            box.center = new Vector3(0.0f, 1.0f, 0.0f);
            AreClose(new Vector3(0.0f, 1.0f, 0.0f), box.center, "center");
            box.transform.position = new Vector3(10.0f, 0.0f, 0.0f);
            box.transform.localScale = new Vector3(1.0f, 0.5f, 2.0f);
            Bounds bounds = box.bounds;
            AreClose(new Vector3(10.0f, 0.5f, 0.0f), bounds.center, "world centre");
            AreClose(new Vector3(1.0f, 1.0f, 6.0f), bounds.extents, "world extents");
            AreClose(new Vector3(0.0f, 1.0f, 0.0f), box.center, "the getter answers the stored local centre");
            AreClose(new Vector3(9.0f, 0.5f, 0.0f), box.ClosestPointOnBounds(new Vector3(0.0f, 0.5f, 0.0f)), "closest point");
        }

        [Test]
        public void SpheresAndCapsules()
        {
            SphereCollider sphere = MakeObject("Sphere", Vector3.zero).AddComponent<SphereCollider>();
            sphere.radius = 2.0f;
            sphere.center = Vector3.up;
            Assert.AreEqual(2.0f, sphere.radius);
            AreClose(Vector3.up, sphere.center, "sphere centre");

            CapsuleCollider capsule = MakeObject("Capsule", new Vector3(5.0f, 0.0f, 0.0f)).AddComponent<CapsuleCollider>();
            capsule.radius = 0.25f;
            capsule.height = 3.0f;
            capsule.direction = 2;
            Assert.AreEqual(0.25f, capsule.radius);
            Assert.AreEqual(3.0f, capsule.height);
            Assert.AreEqual(2, capsule.direction);
            AreClose(new Vector3(0.25f, 0.25f, 1.5f), capsule.bounds.extents, "along z");
        }

        // A direction outside the three axes would index the scale and the bounds: it is clamped.
        [TestCase(7, 2)]
        [TestCase(-3, 0)]
        [TestCase(1, 1)]
        public void CapsuleDirectionsAreClamped(int written, int read)
        {
            CapsuleCollider capsule = MakeObject("Capsule", Vector3.zero).AddComponent<CapsuleCollider>();
            capsule.direction = written;
            Assert.AreEqual(read, capsule.direction);
            Bounds bounds = capsule.bounds;
            Assert.IsFalse(float.IsNaN(bounds.extents.x));
        }

        [Test]
        public void ADisabledWidgetColliderLetsTheRaysThrough()
        {
            BoxCollider near = MakeBox("Near", new Vector3(0.0f, 0.0f, 2.0f));
            MakeBox("Far", new Vector3(0.0f, 0.0f, 4.0f));
            near.isTrigger = true;
            Assert.IsTrue(near.isTrigger);
            RaycastHit hit;
            Assert.IsTrue(Physics.Raycast(Vector3.zero, Vector3.forward, out hit));
            Assert.AreEqual("Near", hit.collider.name);
            near.enabled = false;
            Assert.IsFalse(near.enabled);
            Assert.IsTrue(Physics.Raycast(Vector3.zero, Vector3.forward, out hit));
            Assert.AreEqual("Far", hit.collider.name);
            Assert.AreEqual(1, Physics.RaycastAll(Vector3.zero, Vector3.forward).Length);
            near.enabled = true;
            Assert.AreEqual(2, Physics.RaycastAll(Vector3.zero, Vector3.forward).Length);
        }

        [Test]
        public void TheSingleColliderRaycastSeesOnlyItsCollider()
        {
            BoxCollider target = MakeBox("Target", new Vector3(5.0f, 0.0f, 0.0f));
            BoxCollider other = MakeBox("Other", new Vector3(0.0f, 0.0f, 3.0f));
            Ray forward = new Ray(Vector3.zero, Vector3.forward);
            RaycastHit hit;
            Assert.IsTrue(other.Raycast(forward, out hit, 100.0f));
            Assert.AreSame(other, hit.collider, "the very object the call was made on");
            Assert.AreEqual(2.5f, hit.distance, 1e-4f);
            Assert.IsFalse(target.Raycast(forward, out hit, 100.0f), "the ray misses this one and hits another");
            Assert.IsNull(hit.collider);
            Assert.IsFalse(other.Raycast(new Ray(new Vector3(0.0f, 0.0f, 3.0f), Vector3.forward), out hit, 100.0f),
                           "a ray from inside");
            Assert.IsTrue(other.Raycast(forward, out hit, float.PositiveInfinity));
        }

        [Test]
        public void ADestroyedColliderRaisesFromEveryMember()
        {
            BoxCollider box = MakeBox("Doomed", Vector3.zero);
            Object.DestroyImmediate(box.gameObject);
            Assert.Throws<NullReferenceException>(() => { bool unused = box.enabled; });
            Assert.Throws<NullReferenceException>(() => box.isTrigger = true);
            Assert.Throws<NullReferenceException>(() => { Vector3 unused = box.size; });
            RaycastHit hit;
            Assert.Throws<NullReferenceException>(() => box.Raycast(new Ray(Vector3.zero, Vector3.forward), out hit, 1.0f));
        }

        [Test]
        public void AContactOffsetAtOrBelowZeroIsRefused()
        {
            BoxCollider box = MakeBox("Box", Vector3.zero);
            box.contactOffset = 0.05f;
            Assert.AreEqual(0.05f, box.contactOffset, 1e-6f);
            CollectionAssert.Contains(LoggedBy(() => box.contactOffset = 0.0f), "Contact offset must be greater than zero");
            Assert.AreEqual(0.05f, box.contactOffset, 1e-6f);
        }
    }
}
