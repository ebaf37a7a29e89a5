using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace PhysicsNUnitTests
{
    // Keeps every hit its controller reports.
    public class ControllerHitJournal : RezuZarozuzer
    {
        public static readonly List<ControllerColliderHit> Hits = new List<ControllerColliderHit>();

        void OnControllerColliderHit(ControllerColliderHit hit)
        {
            Hits.Add(hit);
        }
    }

    // The controller moved from script code through the physics scene's controller, the flags
    // it reports, and the hit records its scripts receive.
    [TestFixture]
    public class CharacterControllerTests : PhysicsFixture
    {
        CharacterController m_Walker;
        BoxCollider m_Floor;

        [SetUp]
        public void MakeFloorAndWalker()
        {
            ControllerHitJournal.Hits.Clear();
            m_Floor = MakeBox("Floor", new Vector3(0, -0.5f, 0), new Vector3(100, 1, 100));
            GameObject walker = MakeObject("Walker", new Vector3(0, 1.2f, 0));
            m_Walker = walker.AddComponent<CharacterController>();
            Engine.AddScriptComponent(walker, typeof(ControllerHitJournal));
        }

        [Test]
        public void MovedOntoTheFloorItIsGroundedAndIntoAWallItTouchesSideways()
        {
            CollisionFlags flags = m_Walker.Move(new Vector3(0, -0.5f, 0));
            Assert.AreEqual(CollisionFlags.BelowFlag, flags & CollisionFlags.BelowFlag);
            Assert.AreEqual(flags, m_Walker.collisionFlags, "the last move's flags");
            Assert.IsTrue(m_Walker.isGrounded);

            BoxCollider wall = MakeBox("Wall", new Vector3(3, 1, 0), new Vector3(1, 4, 4));
            flags = m_Walker.Move(new Vector3(5, 0, 0));
            Assert.AreEqual(CollisionFlags.SidesFlag, flags & CollisionFlags.SidesFlag);
            Assert.AreEqual((flags & CollisionFlags.BelowFlag) != 0, m_Walker.isGrounded, "grounded is the below bit");
            Assert.Less(m_Walker.transform.position.x, 2.5f - m_Walker.radius + 1e-3f, "stopped before the wall");
            Assert.IsNotNull(wall);
        }

        [Test]
        public void EachTouchedColliderArrivesAsANewHitWithPushFalse()
        {
            BoxCollider wall = MakeBox("Wall", new Vector3(3, 1, 0), new Vector3(1, 4, 4));
            m_Walker.Move(new Vector3(0, -0.5f, 0));
            m_Walker.Move(new Vector3(5, 0, 0));
            List<ControllerColliderHit> hits = ControllerHitJournal.Hits;
            List<Collider> touched = new List<Collider>();
            foreach (ControllerColliderHit hit in hits)
            {
                Assert.AreSame(m_Walker, hit.controller);
                Assert.IsFalse(hit.push);
                Assert.AreSame(hit.collider.gameObject, hit.gameObject);
                Assert.AreSame(hit.collider.transform, hit.transform);
                Assert.IsNull(hit.rigidbody, "static colliders");
                if (!touched.Contains(hit.collider))
                    touched.Add(hit.collider);
            }
            CollectionAssert.AreEquivalent(new Collider[] { m_Floor, wall }, touched);
            Assert.AreSame(m_Floor, hits[0].collider, "the first move lands");
            Assert.AreEqual(1f, hits[0].normal.y, 1e-3f, "the floor's normal");
            Assert.AreEqual(-1f, hits[0].moveDirection.y, 1e-3f);
            Assert.Greater(hits[0].moveLength, 0f);
            ControllerColliderHit atWall = hits.Find(h => h.collider == wall);
            Assert.AreEqual(-1f, atWall.normal.x, 1e-3f, "the wall faces the walker");
            Assert.AreEqual(1f, atWall.moveDirection.x, 1e-3f);
            Assert.AreNotSame(hits[0], hits[hits.Count - 1], "a new record per touch");

            atWall.push = true;
            Assert.IsTrue(atWall.push);
        }

        // SimpleMove takes the time manager's frame delta: 20 ms frames here.
        [Test]
        public void SimpleMoveFallsUnderGravityAndWalksOnTheFloor()
        {
            Engine.EnsureApplicationManagers();
            Engine.StepTimeFrames(2, kStep);
            m_Walker.transform.position = new Vector3(0, 3, 0);
            Engine.StepTimeFrames(1, kStep);
            Assert.IsFalse(m_Walker.SimpleMove(Vector3.zero), "in the air");
            Assert.Less(m_Walker.velocity.y, 0f, "falling");
            for (int i = 0; i < 200 && !m_Walker.isGrounded; i++)
            {
                Engine.StepTimeFrames(1, kStep);
                m_Walker.SimpleMove(Vector3.zero);
            }
            Assert.IsTrue(m_Walker.isGrounded, "landed");
            Assert.AreEqual(CollisionFlags.BelowFlag, m_Walker.collisionFlags & CollisionFlags.BelowFlag);
            float x = m_Walker.transform.position.x;
            Engine.StepTimeFrames(1, kStep);
            Assert.IsTrue(m_Walker.SimpleMove(new Vector3(5, 0, 0)), "grounded after a step on the floor");
            Assert.AreEqual(x + 5 * kStep, m_Walker.transform.position.x, 1e-2f, "walked one frame at 5 m/s");
        }

        [Test]
        public void SettersKeepTheControllersRules()
        {
            m_Walker.center = new Vector3(0, 0.25f, 0);
            Assert.AreEqual(new Vector3(0, 0.25f, 0), m_Walker.center);
            m_Walker.radius = 0.4f;
            m_Walker.height = 1.5f;
            m_Walker.slopeLimit = 30;
            m_Walker.skinWidth = 0.05f;
            m_Walker.detectCollisions = false;
            Assert.AreEqual(new[] { 0.4f, 1.5f, 30f, 0.05f }, new[] { m_Walker.radius, m_Walker.height, m_Walker.slopeLimit, m_Walker.skinWidth });
            Assert.IsFalse(m_Walker.detectCollisions);
            List<string> log = LoggedBy(() => m_Walker.stepOffset = 5);
            CollectionAssert.Contains(log, "Step offset can't be greater than the height of the character controller");
            Assert.AreEqual(1.5f, m_Walker.stepOffset, "cut to the height");
        }

        [Test]
        public void ADestroyedControllerRaisesAndAConstantForcePushesItsBody()
        {
            CharacterController gone = m_Walker;
            Object.DestroyImmediate(gone);
            Assert.Throws<System.NullReferenceException>(() => gone.Move(Vector3.one));
            Assert.Throws<System.NullReferenceException>(() => gone.radius = 2);

            Rigidbody body = FreeBody("Pushed", new Vector3(0, 10, 0));
            ConstantForce push = body.gameObject.AddComponent<ConstantForce>();
            push.force = new Vector3(0, 0, 3);
            Assert.AreEqual(new Vector3(0, 0, 3), push.force);
            Step(10);
            Assert.Greater(body.velocity.z, 0.1f, "pushed along z");
        }
    }
}
