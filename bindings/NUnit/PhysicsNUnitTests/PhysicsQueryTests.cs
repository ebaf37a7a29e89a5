using System;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace PhysicsNUnitTests
{
    // Physics queries from script code: overload defaults, the direction rule, caller arrays,
    // triggers and layers, and the hit records' colliders.
    [TestFixture]
    public class PhysicsQueryTests : PhysicsFixture
    {
        static readonly Vector3 kForward = new Vector3(0.0f, 0.0f, 1.0f);

        [Test]
        public void TheShortestRaycastReachesInfinitelyFarOnEveryLayerButTwo()
        {
            MakeBox("Far", new Vector3(0.0f, 0.0f, 1e6f));
            Assert.IsTrue(Physics.Raycast(Vector3.zero, kForward));
            RaycastHit hit;
            Assert.IsTrue(Physics.Raycast(Vector3.zero, kForward, out hit));
            Assert.AreEqual("Far", hit.collider.name);
        }

        [Test]
        public void LayerTwoIsMissedByTheDefaultMaskAndFoundByTheOverlaps()
        {
            BoxCollider box = MakeBox("IgnoreRaycast", new Vector3(0.0f, 0.0f, 3.0f));
            box.gameObject.layer = 2;
            RaycastHit hit;
            Assert.IsFalse(Physics.Raycast(new Ray(Vector3.zero, kForward), out hit));
            Assert.AreEqual(0, Physics.RaycastAll(Vector3.zero, kForward).Length);
            Assert.IsFalse(Physics.CheckSphere(new Vector3(0.0f, 0.0f, 3.0f), 0.1f));
            Assert.AreEqual(1, Physics.OverlapSphere(new Vector3(0.0f, 0.0f, 3.0f), 0.1f).Length);
            Assert.AreEqual(1, Physics.OverlapBox(new Vector3(0.0f, 0.0f, 3.0f), new Vector3(0.1f, 0.1f, 0.1f)).Length);
            Assert.IsTrue(Physics.Raycast(Vector3.zero, kForward, 100.0f, Physics.AllLayers));
        }

        [Test]
        public void LinecastsFindWhatLiesBetweenTheirEndsOnly()
        {
            MakeBox("Between", new Vector3(0.0f, 0.0f, 5.0f));
            Vector3 p = new Vector3(0.0f, 0.0f, 1.0f);
            Assert.IsFalse(Physics.Linecast(p, p), "a zero-length line");
            Assert.IsTrue(Physics.Linecast(Vector3.zero, new Vector3(0.0f, 0.0f, 10.0f)));
            Assert.IsFalse(Physics.Linecast(Vector3.zero, new Vector3(0.0f, 0.0f, 4.0f)), "the box lies beyond the end");
            RaycastHit hit;
            Assert.IsTrue(Physics.Linecast(Vector3.zero, new Vector3(0.0f, 0.0f, 10.0f), out hit));
            Assert.AreEqual(4.5f, hit.distance, 1e-4f);
        }

        [Test]
        public void ASphereCastIsTheCapsuleCastWithBothEndsAtItsCentre()
        {
            MakeRow();
            RaycastHit sphere, capsule;
            Assert.IsTrue(Physics.SphereCast(Vector3.zero, 0.25f, kForward, out sphere));
            Assert.IsTrue(Physics.CapsuleCast(Vector3.zero, Vector3.zero, 0.25f, kForward, out capsule));
            Assert.AreSame(capsule.collider, sphere.collider);
            Assert.AreEqual(capsule.distance, sphere.distance);
            Assert.AreEqual(1.25f, sphere.distance, 1e-3f);
            Assert.AreEqual(5, Physics.SphereCastAll(new Ray(Vector3.zero, kForward), 0.25f).Length);
            Assert.AreEqual(Physics.CapsuleCastAll(Vector3.zero, Vector3.zero, 0.25f, kForward).Length,
                            Physics.SphereCastAll(Vector3.zero, 0.25f, kForward).Length);
        }

        [Test]
        public void BoxChecksWithoutAnOrientationUseTheIdentity()
        {
            MakeBox("Thin", new Vector3(0.0f, 0.0f, 3.0f), new Vector3(4.0f, 0.2f, 0.2f));
            // A box 1.5 along x from the thin one's centre: inside it unturned, outside it turned.
            Vector3 centre = new Vector3(1.5f, 0.0f, 3.0f);
            Vector3 half = new Vector3(0.05f, 0.05f, 0.05f);
            Assert.IsTrue(Physics.CheckBox(centre, half));
            Assert.AreEqual(1, Physics.OverlapBox(centre, half).Length);
            Quaternion turned = Quaternion.AngleAxis(90.0f, Vector3.up);
            Assert.IsTrue(Physics.CheckBox(centre, half, Quaternion.identity));
            Assert.AreEqual(Physics.CheckBox(new Vector3(0.0f, 0.0f, 4.5f), new Vector3(0.05f, 0.05f, 2.0f)),
                            Physics.CheckBox(new Vector3(0.0f, 0.0f, 4.5f), new Vector3(0.05f, 0.05f, 2.0f), Quaternion.identity));
            Assert.IsFalse(Physics.CheckBox(new Vector3(0.0f, 0.0f, 6.0f), new Vector3(0.05f, 0.05f, 2.0f), turned),
                           "turned, the long box no longer reaches back to the thin one");
        }

        // Direction cases: too short finds nothing; longer directions count as their unit one.
        [TestCase(0.0f, 0.0f, 0.0f, false)]
        [TestCase(0.0f, 0.0f, 1e-5f, false)]
        [TestCase(0.0f, 0.0f, 1.0f, true)]
        [TestCase(0.0f, 0.0f, 2.0f, true)]
        [TestCase(0.0f, 0.0f, 5.0f, true)]
        public void TheDirectionRule(float x, float y, float z, bool finds)
        {
            BoxCollider[] row = MakeRow();
            Vector3 direction = new Vector3(x, y, z);
            RaycastHit hit = ColliderHit(row[4]);
            Assert.AreEqual(finds, Physics.Raycast(Vector3.zero, direction, out hit, 100.0f));
            if (!finds)
                Assert.IsNull(hit.collider, "the hit's collider is cleared before the rule");
            RaycastHit[] all = Physics.RaycastAll(Vector3.zero, direction, 100.0f);
            Assert.IsNotNull(all);
            Assert.AreEqual(finds ? 5 : 0, all.Length);
            RaycastHit[] buffer = new RaycastHit[8];
            Assert.AreEqual(finds ? 5 : 0, Physics.RaycastNonAlloc(Vector3.zero, direction, buffer, 100.0f));
            Assert.AreEqual(finds ? 5 : 0, Physics.CapsuleCastNonAlloc(Vector3.zero, Vector3.zero, 0.1f, direction, buffer, 100.0f));
            Assert.AreEqual(finds ? 5 : 0, Physics.CapsuleCastAll(Vector3.zero, Vector3.zero, 0.1f, direction, 100.0f).Length);
            if (finds)
                Assert.AreEqual(1.5f, hit.distance, 1e-4f, "distances count along the unit direction");
        }

        [Test]
        public void NonAllocFormsWriteFromTheStartAndLeaveTheRest()
        {
            BoxCollider[] row = MakeRow();
            Assert.AreEqual(0, Physics.RaycastNonAlloc(Vector3.zero, kForward, new RaycastHit[0]));
            Assert.AreEqual(0, Physics.RaycastNonAlloc(Vector3.zero, kForward, null), "a null array is capacity 0");
            RaycastHit[] two = new RaycastHit[2];
            Assert.AreEqual(2, Physics.RaycastNonAlloc(Vector3.zero, kForward, two));
            Assert.IsNotNull(two[0].collider);
            Assert.IsNotNull(two[1].collider);

            RaycastHit[] ten = new RaycastHit[10];
            for (int i = 5; i < 10; i++)
                ten[i] = ColliderHit(row[0]);
            Assert.AreEqual(5, Physics.RaycastNonAlloc(Vector3.zero, kForward, ten));
            HashSet<Collider> found = new HashSet<Collider>();
            for (int i = 0; i < 5; i++)
                found.Add(ten[i].collider);
            Assert.AreEqual(5, found.Count);
            for (int i = 5; i < 10; i++)
                Assert.AreSame(row[0], ten[i].collider, "element " + i + " keeps its earlier contents");

            Collider[] colliders = new Collider[2];
            Assert.AreEqual(2, Physics.OverlapBoxNonAlloc(new Vector3(0.0f, 0.0f, 6.0f), new Vector3(0.5f, 0.5f, 5.0f), colliders));
            Assert.AreEqual(0, Physics.OverlapSphereNonAlloc(Vector3.zero, 1.0f, null));
            Assert.AreEqual(1, Physics.OverlapSphereNonAlloc(new Vector3(0.0f, 0.0f, 2.0f), 0.1f, colliders));
            Assert.AreSame(row[0], colliders[0]);
        }

        [Test]
        public void AnOverlapThatFindsNothingIsAnEmptyArray()
        {
            Collider[] none = Physics.OverlapSphere(new Vector3(50.0f, 50.0f, 50.0f), 1.0f);
            Assert.IsNotNull(none);
            Assert.AreEqual(0, none.Length);
            Assert.IsNotNull(Physics.OverlapBox(new Vector3(50.0f, 50.0f, 50.0f), Vector3.one));
        }

        [Test]
        public void TriggersFollowTheSettingUnlessTheQuerySaysOtherwise()
        {
            BoxCollider trigger = MakeBox("Trigger", new Vector3(0.0f, 0.0f, 3.0f));
            trigger.isTrigger = true;
            Assert.IsTrue(Physics.queriesHitTriggers, "the default");
            Assert.IsTrue(Physics.Raycast(Vector3.zero, kForward));
            Assert.IsFalse(Physics.Raycast(Vector3.zero, kForward, 100.0f, -1, QueryTriggerInteraction.IgnoreTriggers));
            Physics.queriesHitTriggers = false;
            Assert.IsFalse(Physics.Raycast(Vector3.zero, kForward));
            Assert.IsTrue(Physics.Raycast(Vector3.zero, kForward, 100.0f, -1, QueryTriggerInteraction.HitTriggers));
            Assert.AreEqual(0, Physics.OverlapSphere(new Vector3(0.0f, 0.0f, 3.0f), 0.1f).Length);
        }

        [Test]
        public void AMissLeavesTheHitWithoutACollider()
        {
            BoxCollider box = MakeBox("Elsewhere", new Vector3(10.0f, 0.0f, 0.0f));
            RaycastHit hit = ColliderHit(box);
            Assert.IsFalse(Physics.Raycast(Vector3.zero, kForward, out hit));
            Assert.IsNull(hit.collider);
            Assert.IsNull(hit.transform);
            Assert.IsFalse(Physics.BoxCast(Vector3.zero, new Vector3(0.1f, 0.1f, 0.1f), kForward, out hit));
            Assert.IsNull(hit.collider);
        }

        [Test]
        public void HitsOnOneColliderShareOneWrapperThatOutlivesACollection()
        {
            // Many colliders that no script code has touched: their wrappers are made by the hits.
            const int count = 150;
            for (int i = 0; i < count; i++)
            {
                GameObject gameObject = MakeObject("Fresh" + i, new Vector3(0.0f, 0.0f, 1.0f + 0.5f * i));
                gameObject.AddComponent<BoxCollider>().size = new Vector3(0.2f, 0.2f, 0.2f);
            }
            RaycastHit[] first = Physics.RaycastAll(Vector3.zero, kForward);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            RaycastHit[] second = Physics.RaycastAll(Vector3.zero, kForward);
            Assert.AreEqual(count, first.Length);
            Assert.AreEqual(count, second.Length);
            Dictionary<string, Collider> byName = new Dictionary<string, Collider>();
            foreach (RaycastHit hit in first)
            {
                Assert.IsTrue(hit.collider is BoxCollider);
                byName.Add(hit.collider.name, hit.collider);
            }
            foreach (RaycastHit hit in second)
                Assert.AreSame(byName[hit.collider.name], hit.collider);
        }

        [Test]
        public void IgnoringCollisionsWithADestroyedColliderRaisesAndChangesNothing()
        {
            BoxCollider a = MakeBox("A", Vector3.zero);
            BoxCollider b = MakeBox("B", new Vector3(3.0f, 0.0f, 0.0f));
            Object.DestroyImmediate(b.gameObject);
            Assert.Throws<NullReferenceException>(() => Physics.IgnoreCollision(a, b));
            Assert.Throws<NullReferenceException>(() => Physics.IgnoreCollision(null, a));
        }

        [Test]
        public void BadLayerNumbersAreLoggedAndChangeNothing()
        {
            List<string> logged = LoggedBy(() => Physics.IgnoreLayerCollision(3, 40));
            CollectionAssert.Contains(logged, "layer numbers must be between 0 and 31");
            bool answer = true;
            logged = LoggedBy(() => answer = Physics.GetIgnoreLayerCollision(-1, 0));
            CollectionAssert.Contains(logged, "layer numbers must be between 0 and 31");
            Assert.IsFalse(answer);
            Physics.IgnoreLayerCollision(3, 5);
            Assert.IsTrue(Physics.GetIgnoreLayerCollision(5, 3));
            Physics.IgnoreLayerCollision(3, 5, false);
            Assert.IsFalse(Physics.GetIgnoreLayerCollision(3, 5));
        }

        // A record whose collider field already names something, to see it cleared or kept.
        static RaycastHit ColliderHit(Collider collider)
        {
            RaycastHit hit;
            collider.Raycast(new Ray(collider.transform.position - 5.0f * kForward, kForward), out hit, 100.0f);
            Assert.AreSame(collider, hit.collider);
            return hit;
        }
    }
}
