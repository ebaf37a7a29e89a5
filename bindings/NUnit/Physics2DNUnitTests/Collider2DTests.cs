using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace Physics2DNUnitTests
{
    // The 2D collider components and materials as script code sees them: their values, the
    // native repairs, the refusals with their messages, and destroyed components.
    [TestFixture]
    public class Collider2DTests : Physics2DFixture
    {
        [Test]
        public void ABoxKeepsItsValuesAndBuildsOneShape()
        {
            BoxCollider2D box = Box("Box", new Vector3(3, 4, 0), Vector2.one);
            NAssert.AreEqual(1, box.shapeCount);
            NAssert.IsNull(box.attachedRigidbody);
            NAssert.AreEqual(new Vector3(3, 4, 0), box.bounds.center);
            NAssert.AreEqual(0.5f, box.bounds.extents.x, 1e-5f);
            NAssert.IsTrue(box.OverlapPoint(new Vector2(3.4f, 4.4f)));
            NAssert.IsFalse(box.OverlapPoint(new Vector2(3.6f, 4.4f)));

            box.size = new Vector2(0, 3);
            NAssert.AreEqual(new Vector2(0.0001f, 3), box.size);
            box.offset = new Vector2(1, 0);
            box.offset = new Vector2(1.000001f, 0);
            NAssert.AreEqual(new Vector2(1, 0), box.offset, "a change within the epsilon is none");
            box.isTrigger = true;
            NAssert.IsTrue(box.isTrigger);
            box.usedByEffector = true;
            NAssert.IsTrue(box.usedByEffector);
            NAssert.AreEqual(box.IsTouchingLayers(), box.IsTouchingLayers(-1));
        }

        [Test]
        public void DensityNeedsABodyWithAutomaticMass()
        {
            BoxCollider2D box = Box("Box", Vector3.zero, Vector2.one);
            box.density = 5;
            NAssert.AreEqual(1.0f, box.density);
            CollectionAssert.AreEqual(new[] { "Density cannot be set on the collider unless it is attached to a rigid-body that is using auto-mass." }, m_Logged);
        }

        [Test]
        public void CirclesEdgesAndMaterials()
        {
            CircleCollider2D circle = Make("Circle", Vector3.zero).AddComponent<CircleCollider2D>();
            NAssert.AreEqual(0.5f, circle.radius);
            circle.radius = -1;
            NAssert.AreEqual(0.0001f, circle.radius);

            EdgeCollider2D edge = Make("Edge", Vector3.zero).AddComponent<EdgeCollider2D>();
            NAssert.AreEqual(new[] { new Vector2(-0.5f, 0), new Vector2(0.5f, 0) }, edge.points);
            edge.points = new[] { Vector2.zero, Vector2.right, Vector2.one };
            NAssert.AreEqual(3, edge.pointCount);
            NAssert.AreEqual(2, edge.edgeCount);
            m_Logged.Clear();
            edge.points = new[] { Vector2.zero };
            NAssert.AreEqual(3, edge.pointCount);
            CollectionAssert.AreEqual(new[] { "Invalid points assigned to 2D edge collider." }, m_Logged);
            edge.Reset();
            NAssert.AreEqual(2, edge.pointCount);

            PhysicsMaterial2D named = Keep(new PhysicsMaterial2D("Bouncy"));
            NAssert.AreEqual("Bouncy", named.name);
            NAssert.AreEqual("", Keep(new PhysicsMaterial2D()).name);
            named.friction = -3;
            NAssert.AreEqual(0.0f, named.friction);
            named.bounciness = 0.5f;
            circle.sharedMaterial = named;
            NAssert.AreSame(named, circle.sharedMaterial);
        }

        [Test]
        public void ADestroyedColliderRaisesTheNullReferenceError()
        {
            BoxCollider2D box = Box("Box", Vector3.zero, Vector2.one);
            Object.DestroyImmediate(box.gameObject);
            NAssert.Throws<System.NullReferenceException>(() => { Vector2 size = box.size; });
            NAssert.Throws<System.NullReferenceException>(() => { Vector2 offset = box.offset; });
        }
    }
}
