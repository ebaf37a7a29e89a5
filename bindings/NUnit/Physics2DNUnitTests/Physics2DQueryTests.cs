using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace Physics2DNUnitTests
{
    // Physics2D's queries as script code calls them: the defaults of the shorter overloads, the
    // three result forms, depth and fraction orders, and buffers shorter than the results.
    [TestFixture]
    public class Physics2DQueryTests : Physics2DFixture
    {
        [Test]
        public void OverlapsFindTheSmallestDepthFirstAndSkipTheIgnoreRaycastLayerByDefault()
        {
            BoxCollider2D front = Box("Front", new Vector3(0, 0, 5), Vector2.one);
            BoxCollider2D back = Box("Back", new Vector3(0.2f, 0, -3), Vector2.one);
            NAssert.AreSame(back, Physics2D.OverlapPoint(new Vector2(0.1f, 0)));
            Collider2D[] all = Physics2D.OverlapPointAll(new Vector2(0.1f, 0));
            NAssert.AreEqual(new Collider2D[] { back, front }, all);
            NAssert.AreSame(back, Physics2D.OverlapCircle(new Vector2(0.1f, 0), 0.1f));
            NAssert.AreEqual(2, Physics2D.OverlapAreaAll(new Vector2(-1, -1), new Vector2(1, 1)).Length);

            back.gameObject.layer = 2;
            NAssert.AreSame(front, Physics2D.OverlapPoint(new Vector2(0.1f, 0)), "layer 2 is missed by the default mask");
            NAssert.AreSame(back, Physics2D.OverlapPoint(new Vector2(0.1f, 0), -1));
            NAssert.AreSame(front, Physics2D.OverlapPoint(new Vector2(0.1f, 0), -1, 0, 10));
            NAssert.AreSame(front, Physics2D.OverlapPoint(new Vector2(0.1f, 0), -1, 10, 0), "the depth range in either order");

            NAssert.IsNull(Physics2D.OverlapPoint(new Vector2(9, 9)));
            Collider2D[] none = Physics2D.OverlapPointAll(new Vector2(9, 9));
            NAssert.IsNotNull(none, "an All form with nothing found is an empty array");
            NAssert.AreEqual(0, none.Length);
        }

        [Test]
        public void NonAllocFormsFillWhatTheArrayHoldsAndANullArrayNothing()
        {
            Collider2D[] boxes = new Collider2D[5];
            for (int i = 0; i < 5; i++)
                boxes[i] = Box("Box" + i, new Vector3(0, 0, 4 - i), Vector2.one);
            Collider2D[] two = new Collider2D[2];
            NAssert.AreEqual(2, Physics2D.OverlapPointNonAlloc(Vector2.zero, two));
            NAssert.AreSame(boxes[4], two[0]);
            NAssert.AreSame(boxes[3], two[1]);
            NAssert.AreEqual(0, Physics2D.OverlapPointNonAlloc(Vector2.zero, null));
            NAssert.AreEqual(0, Physics2D.OverlapPointNonAlloc(Vector2.zero, new Collider2D[0]));

            Physics2D.queriesStartInColliders = false;
            RaycastHit2D[] hits = new RaycastHit2D[2];
            for (int i = 0; i < 5; i++)
                boxes[i].transform.position = new Vector3(2 + 2 * i, 0, 0);
            NAssert.AreEqual(2, Physics2D.RaycastNonAlloc(Vector2.zero, Vector2.right, hits));
            NAssert.AreSame(boxes[0], hits[0].collider);
            NAssert.AreSame(boxes[1], hits[1].collider);
            NAssert.AreEqual(0, Physics2D.RaycastNonAlloc(Vector2.zero, Vector2.right, null));
            NAssert.AreEqual(0, Physics2D.RaycastNonAlloc(Vector2.zero, Vector2.right, new RaycastHit2D[0]));
            NAssert.AreEqual(5, Physics2D.RaycastAll(Vector2.zero, Vector2.right).Length);
            NAssert.AreEqual(2, Physics2D.CircleCastNonAlloc(Vector2.zero, 0.2f, Vector2.right, hits));
            NAssert.AreEqual(1, Physics2D.LinecastNonAlloc(Vector2.zero, new Vector2(2.8f, 0), hits));
        }

        [Test]
        public void RaysReportFractionsAlongTheirDistanceAndMissesAsTheZeroRecord()
        {
            Physics2D.queriesStartInColliders = false;
            BoxCollider2D box = Box("Target", new Vector3(7.5f, 0, 0), Vector2.one);
            RaycastHit2D hit = Physics2D.Raycast(Vector2.zero, Vector2.right);
            NAssert.IsTrue(hit);
            NAssert.AreSame(box, hit.collider);
            NAssert.AreEqual(7.0f, hit.fraction, 1e-3f, "at the default distance the fraction is the distance");
            NAssert.AreEqual(7.0f, hit.distance, 1e-3f);
            NAssert.AreEqual(new Vector2(-1, 0), hit.normal);
            NAssert.AreSame(box.transform, hit.transform);
            NAssert.IsNull(hit.rigidbody);
            NAssert.AreEqual(0.5f, Physics2D.Raycast(Vector2.zero, Vector2.right, 14).fraction, 1e-5f);

            RaycastHit2D miss = Physics2D.Raycast(Vector2.zero, Vector2.left);
            NAssert.IsFalse(miss);
            NAssert.IsNull(miss.collider);
            NAssert.IsNull(miss.transform);
            NAssert.AreEqual(0.0f, miss.fraction);
            NAssert.AreEqual(Vector2.zero, miss.point);
            NAssert.AreEqual(0, Physics2D.RaycastAll(Vector2.zero, Vector2.left).Length);

            NAssert.AreSame(box, Physics2D.Linecast(Vector2.zero, new Vector2(10, 0)).collider);
            NAssert.AreSame(box, Physics2D.CircleCast(Vector2.zero, 0.5f, Vector2.right).collider);
            NAssert.AreSame(box, Physics2D.BoxCast(Vector2.zero, Vector2.one, 45, Vector2.right).collider);
            NAssert.IsFalse(Physics2D.CircleCast(Vector2.zero, 0.0001f, Vector2.right));
        }

        [Test]
        public void ACameraRayMeetsCollidersNearestFirst()
        {
            BoxCollider2D near = Box("Near", new Vector3(0, 0, -2), Vector2.one);
            BoxCollider2D far = Box("Far", new Vector3(0, 0, 3), Vector2.one);
            RaycastHit2D[] hits = Physics2D.GetRayIntersectionAll(new Ray(new Vector3(0, 0, -10), Vector3.forward));
            NAssert.AreEqual(2, hits.Length);
            NAssert.AreSame(near, hits[0].collider);
            NAssert.AreSame(far, hits[1].collider);
            NAssert.AreEqual(8.0f, hits[0].distance, 1e-4f);
            NAssert.AreSame(far, Physics2D.GetRayIntersection(new Ray(new Vector3(0, 0, 10), Vector3.back)).collider);
            RaycastHit2D[] one = new RaycastHit2D[1];
            NAssert.AreEqual(1, Physics2D.GetRayIntersectionNonAlloc(new Ray(new Vector3(0, 0, -10), Vector3.forward), one));
            NAssert.AreSame(near, one[0].collider);
        }

        [Test]
        public void HitsCompareByFractionWithMissesLast()
        {
            BoxCollider2D box = Box("Target", new Vector3(2, 0, 0), Vector2.one);
            Physics2D.queriesStartInColliders = false;
            RaycastHit2D near = Physics2D.Raycast(Vector2.zero, Vector2.right, 10);
            RaycastHit2D far = Physics2D.Raycast(new Vector2(-3, 0), Vector2.right, 10);
            RaycastHit2D miss = new RaycastHit2D();
            RaycastHit2D[] sorted = { miss, far, near };
            System.Array.Sort(sorted, (a, b) => a.CompareTo(b));
            NAssert.AreEqual(near.fraction, sorted[0].fraction);
            NAssert.AreEqual(far.fraction, sorted[1].fraction);
            NAssert.IsFalse(sorted[2]);
            NAssert.AreEqual(1, miss.CompareTo(miss));

            Object.DestroyImmediate(box.gameObject);
            NAssert.IsFalse(near, "a hit whose collider is gone is false");
            NAssert.IsNull(near.transform);
        }
    }
}
