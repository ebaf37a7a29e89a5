using System;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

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
        public void PolygonPathsAndPrimitives()
        {
            PolygonCollider2D polygon = Make("Polygon", Vector3.zero).AddComponent<PolygonCollider2D>();
            polygon.points = new[] { Vector2.zero, Vector2.right, Vector2.one, Vector2.up };
            NAssert.AreEqual(1, polygon.pathCount);
            NAssert.AreEqual(1, polygon.shapeCount);
            NAssert.AreEqual(4, polygon.GetTotalPointCount());
            ArgumentException missing = NAssert.Throws<ArgumentException>(() => polygon.GetPath(1));
            NAssert.AreEqual("Path 1 does not exist.", missing.Message);
            ArgumentException negative = NAssert.Throws<ArgumentException>(() => polygon.GetPath(-1));
            NAssert.AreEqual("Path -1 does not exist; negative path index is invalid.", negative.Message);
            NAssert.Throws<ArgumentException>(() => polygon.SetPath(-1, new Vector2[0]));

            m_Logged.Clear();
            polygon.SetPath(1, new[] { new Vector2(3, 0), new Vector2(4, 0), new Vector2(4, 1) });
            NAssert.AreEqual(1, polygon.pathCount, "a path past the last one is refused");
            CollectionAssert.AreEqual(new[] { "Failed setting path. Index is out of bounds." }, m_Logged);
            NAssert.AreEqual(1, polygon.shapeCount, "and the collider is rebuilt from the paths it has");
            polygon.pathCount = 2;
            polygon.SetPath(1, new[] { new Vector2(3, 0), new Vector2(4, 0), new Vector2(4, 1) });
            NAssert.AreEqual(2, polygon.pathCount);
            NAssert.AreEqual(new Vector2(4, 1), polygon.GetPath(1)[2]);

            polygon.CreatePrimitive(5);
            Vector2[] pentagon = polygon.points;
            polygon.CreatePrimitive(5, Vector2.one, Vector2.zero);
            NAssert.AreEqual(pentagon, polygon.points);
            NAssert.AreEqual(new Vector2(0, 1), pentagon[0]);
            m_Logged.Clear();
            polygon.CreatePrimitive(2);
            polygon.CreatePrimitive(4, new Vector2(0, 1));
            NAssert.AreEqual(pentagon, polygon.points, "refused primitives change nothing");
            NAssert.AreEqual(2, m_Logged.Count);
            NAssert.AreEqual("Cannot create a 2D polygon primitive collider with less than two sides.", m_Logged[0]);
            NAssert.AreEqual("Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.", m_Logged[1]);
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
