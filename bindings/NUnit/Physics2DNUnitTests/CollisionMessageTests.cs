using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace Physics2DNUnitTests
{
    // The 2D contact messages as script components receive them: the Collision2D each side gets,
    // its contacts and normal, and trigger messages naming the other collider.
    [TestFixture]
    public class CollisionMessageTests : Physics2DFixture
    {
        [SetUp]
        public void BeginSteps()
        {
            Engine.EnsureApplicationManagers();
            Physics2D.gravity = new Vector2(0, -10);
        }

        [Test]
        public void EachSideReceivesACollisionNamingTheOther()
        {
            BoxCollider2D floor = Box("Floor", new Vector3(0, -0.5f, 0), new Vector2(20, 1));
            ContactProbe floorProbe = floor.gameObject.AddComponent<ContactProbe>();
            GameObject crate = Make("Crate", new Vector3(0, 0.52f, 0));
            crate.AddComponent<Rigidbody2D>();
            crate.AddComponent<BoxCollider2D>();
            ContactProbe crateProbe = crate.AddComponent<ContactProbe>();
            Engine.StepPhysics2D(3);

            NAssert.AreEqual("CollisionEnter<Floor", crateProbe.heard[0]);
            NAssert.AreEqual("CollisionEnter<Crate", floorProbe.heard[0]);
            NAssert.AreEqual("CollisionStay<Floor", crateProbe.heard[1]);
            Collision2D fromCrate = crateProbe.lastCollision;
            NAssert.IsNotNull(fromCrate.rigidbody == null ? fromCrate.collider : fromCrate.collider, "the floor has no body: its collider");
            NAssert.IsNull(fromCrate.rigidbody);
            NAssert.AreSame(floor.transform, fromCrate.transform);
            NAssert.Greater(fromCrate.contacts.Length, 0);
            NAssert.Greater(fromCrate.contacts[0].normal.y, 0.9f, "from the floor towards the crate");
            NAssert.AreSame(floor, fromCrate.contacts[0].collider);
            NAssert.IsTrue(fromCrate.enabled);
            Collision2D fromFloor = floorProbe.lastCollision;
            NAssert.IsNotNull(fromFloor.rigidbody, "the crate's side names its body");
            NAssert.Less(fromFloor.contacts[0].normal.y, -0.9f);
        }

        [Test]
        public void TriggersNameTheOtherCollider()
        {
            BoxCollider2D gate = Box("Gate", Vector3.zero, Vector2.one);
            gate.isTrigger = true;
            ContactProbe gateProbe = gate.gameObject.AddComponent<ContactProbe>();
            GameObject ball = Make("Ball", new Vector3(0, 0.2f, 0));
            ball.AddComponent<Rigidbody2D>().gravityScale = 0;
            ball.AddComponent<CircleCollider2D>();
            Engine.StepPhysics2D(2);
            CollectionAssert.AreEqual(new[] { "TriggerEnter<Ball" }, gateProbe.heard);
            ball.transform.position = new Vector3(30, 0, 0);
            Engine.StepPhysics2D(2);
            CollectionAssert.AreEqual(new[] { "TriggerEnter<Ball", "TriggerExit<Ball" }, gateProbe.heard);
        }
    }
}
