using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.Bodies
{
    // The script Rigidbody over the engine body: its overloads and defaults, the inert members,
    // moves of a kinematic panel, and a destroyed body.
    [TestFixture]
    public class RigidbodyTests : BodyFixture
    {
        [Test]
        public void TheThreeFloatAndDefaultedFormsEqualTheFullForms()
        {
            Rigidbody a = FreeBody("a", new Vector3(0, 0, 0));
            Rigidbody b = FreeBody("b", new Vector3(10, 0, 0));
            Rigidbody c = FreeBody("c", new Vector3(20, 0, 0));
            a.AddForce(1, 2, 3);
            b.AddForce(new Vector3(1, 2, 3), ForceMode.Force);
            c.AddForce(new Vector3(1, 2, 3), (ForceMode)3);
            Step(1);
            AreNear(b.velocity, a.velocity, 0, "three floats");
            AreNear(b.velocity, c.velocity, 0, "mode 3 acts as Force");
            Assert.AreEqual(0.04f, b.velocity.y, 1e-5f, "a force of 2 on a unit mass for one step of 20 ms");

            Rigidbody d = FreeBody("d", new Vector3(30, 0, 0));
            Rigidbody e = FreeBody("e", new Vector3(40, 0, 0));
            d.AddExplosionForce(5, new Vector3(28, 0, 0), 10);
            e.AddExplosionForce(5, new Vector3(38, 0, 0), 10, 0.0F, ForceMode.Force);
            Step(1);
            AreNear(e.velocity, d.velocity, 0, "explosion defaults");
            Assert.Greater(d.velocity.x, 0.0f);
        }

        [Test]
        public void ForceModesScaleByTheMass()
        {
            Rigidbody body = FreeBody("heavy", Vector3.zero);
            body.mass = 2;
            body.AddForce(new Vector3(0, 1, 0), ForceMode.ForceVelocityChange);
            body.AddForce(new Vector3(0, 2, 0), ForceMode.ForceImpulse);
            Step(1);
            Assert.AreEqual(2.0f, body.velocity.y, 1e-5f, "a velocity change of 1 and an impulse of 2 on mass 2");
        }

        [Test]
        public void InertMembersKeepNothingAndTheInterpolationKeepsEightBits()
        {
            Rigidbody body = FreeBody("inert", Vector3.zero);
#pragma warning disable 618
            body.sleepVelocity = 5;
            Assert.AreEqual(0.0f, body.sleepVelocity);
            body.sleepAngularVelocity = 5;
            Assert.AreEqual(0.0f, body.sleepAngularVelocity);
            body.SetMaxAngularVelocity(7);
#pragma warning restore 618
            Assert.AreEqual(7.0f, body.maxAngularVelocity);
            body.useConeFriction = true;
            Assert.IsFalse(body.useConeFriction);
            body.interpolation = (RigidbodyInterpolation)257;
            Assert.AreEqual(RigidbodyInterpolation.Interpolate, body.interpolation);
            body.mass = 0;
            Assert.AreEqual(1e-7f, body.mass);
            body.constraints = RigidbodyConstraints.FreezePositionY;
            body.velocity = new Vector3(1, 2, 3);
            AreNear(new Vector3(1, 0, 3), body.velocity, 0, "a frozen component is cleared");
        }

        [Test]
        public void AKinematicPanelStaysPutForAHundredStepsAndFollowsMovePosition()
        {
            GameObject panel = Make("panel", new Vector3(0, 1, 0));
            Rigidbody body = panel.AddComponent<Rigidbody>();
            body.isKinematic = true;
            body.useGravity = false;
            for (int i = 0; i < 4; ++i)
            {
                GameObject widget = Make("widget" + i, new Vector3(i, 1, 0));
                widget.transform.SetParent(panel.transform, true);
                Engine.SetColliderIsTrigger(Box(widget), true);
            }
            Step(100);
            AreNear(new Vector3(0, 1, 0), panel.transform.position, 0, "the panel after 100 steps");

            body.MovePosition(new Vector3(0, 5, 0));
            AreNear(new Vector3(0, 1, 0), body.position, 0, "the move waits for the step");
            Step(1);
            AreNear(new Vector3(0, 5, 0), body.position, 1e-5f, "the body after its move");
            AreNear(new Vector3(3, 5, 0), panel.transform.GetChild(3).position, 1e-5f, "its widgets went along");
        }

        [Test]
        public void RotationsThatAreNotUnitAreRefusedWithTheMessage()
        {
            Rigidbody body = FreeBody("turned", Vector3.zero);
            string[] lines = Engine.LoggedDuring(() => body.rotation = new Quaternion(0, 0, 0, 1.02f));
            Assert.Contains("Rotation quaternions must be unit length.", lines);
            body.rotation = new Quaternion(0, 0, 0, 1.005f);
            Assert.AreEqual(1.0f, body.rotation.w, 1e-6f);
        }

        [Test]
        public void ADestroyedBodyRaisesANullReference()
        {
            Rigidbody body = FreeBody("gone", Vector3.zero);
            Engine.DestroyImmediate(body.GetInstanceID());
            Assert.Throws<NullReferenceException>(() => { Vector3 unused = body.worldCenterOfMass; });
            Assert.Throws<NullReferenceException>(() => body.AddForce(Vector3.up));
        }

        // A body with a sphere of radius 0.5 and a unit box wall ahead of it.
        Rigidbody BallBeforeAWall(float wallZ, out BoxCollider wall)
        {
            GameObject ball = Make("ball", Vector3.zero);
            ball.AddComponent<SphereCollider>();
            Rigidbody body = ball.AddComponent<Rigidbody>();
            body.useGravity = false;
            wall = Make("wall", new Vector3(0, 0, wallZ)).AddComponent<BoxCollider>();
            return body;
        }

        [Test]
        public void ASweepFindsWhatTheBodyWouldRunIntoWhateverTheDirectionsLength()
        {
            BoxCollider wall;
            Rigidbody body = BallBeforeAWall(5, out wall);
            RaycastHit unit, longer;
            Assert.IsTrue(body.SweepTest(Vector3.forward, out unit));
            Assert.AreSame(wall, unit.collider);
            Assert.AreEqual(4.0f, unit.distance, 1e-3f);
            Assert.IsTrue(body.SweepTest(new Vector3(0, 0, 3), out longer, Mathf.Infinity, QueryTriggerInteraction.UseGlobal));
            Assert.AreEqual(unit.distance, longer.distance, "(0, 0, 3) sweeps as (0, 0, 1)");
            Assert.IsNull(longer.rigidbody, "the wall is static");

            RaycastHit miss = unit;
            Assert.IsFalse(body.SweepTest(Vector3.forward, out miss, 3.5f), "out of reach");
            Assert.IsNull(miss.collider);

            RaycastHit[] all = body.SweepTestAll(new Vector3(0, 0, 3));
            Assert.AreEqual(1, all.Length);
            Assert.AreSame(wall, all[0].collider);
            Assert.AreEqual(unit.distance, all[0].distance);
            Assert.AreEqual(0, body.SweepTestAll(Vector3.forward, 3.5f).Length);
            Assert.AreEqual(0, body.SweepTestAll(Vector3.zero).Length, "no direction, no sweep");
        }

        [Test]
        public void TheShortSweepsFollowTheTriggerSetting()
        {
            BoxCollider wall;
            Rigidbody body = BallBeforeAWall(5, out wall);
            wall.isTrigger = true;
            bool hitTriggers = Physics.queriesHitTriggers;
            try
            {
                RaycastHit hit;
                Physics.queriesHitTriggers = true;
                Assert.IsTrue(body.SweepTest(Vector3.forward, out hit));
                Assert.AreEqual(1, body.SweepTestAll(Vector3.forward).Length);
                Physics.queriesHitTriggers = false;
                Assert.IsFalse(body.SweepTest(Vector3.forward, out hit));
                Assert.AreEqual(0, body.SweepTestAll(Vector3.forward).Length);
                Assert.IsTrue(body.SweepTest(Vector3.forward, out hit, 10, QueryTriggerInteraction.HitTriggers));
            }
            finally
            {
                Physics.queriesHitTriggers = hitTriggers;
            }
        }

        // The body is looked at before the direction: a destroyed one raises even for a direction
        // too short to sweep along, which a live body answers with no hit.
        [Test]
        public void ADestroyedBodyRaisesFromASweepWhateverItsDirection()
        {
            BoxCollider wall;
            Rigidbody body = BallBeforeAWall(5, out wall);
            RaycastHit hit;
            Assert.IsFalse(body.SweepTest(Vector3.zero, out hit));
            Assert.AreEqual(0, body.SweepTestAll(Vector3.zero).Length);
            Engine.DestroyImmediate(body.GetInstanceID());
            foreach (Vector3 direction in new[] { Vector3.zero, Vector3.right })
            {
                Assert.Throws<NullReferenceException>(() => body.SweepTest(direction, out hit), direction.ToString());
                Assert.Throws<NullReferenceException>(() => body.SweepTestAll(direction), direction.ToString());
            }
        }

        [Test]
        public void ANewGravityWakesTheSleepingBodies()
        {
            Rigidbody body = FreeBody("sleeper", Vector3.zero);
            Vector3 gravity = Physics.gravity;
            try
            {
                body.Sleep();
                Physics.gravity = gravity;
                Assert.IsTrue(body.IsSleeping(), "the same gravity again");
                Physics.gravity = new Vector3(0, -5, 0);
                Assert.IsFalse(body.IsSleeping());
                AreNear(new Vector3(0, -5, 0), Physics.gravity, 0, "the new gravity");
            }
            finally
            {
                Physics.gravity = gravity;
            }
        }

        [Test]
        public void ConstantForceVectorsReadBackBitForBit()
        {
            GameObject go = Make("pushed", Vector3.zero);
            go.AddComponent<Rigidbody>();
            ConstantForce force = go.AddComponent<ConstantForce>();
            Vector3 odd = new Vector3(float.NaN, float.NegativeInfinity, -0.0f);
            force.relativeTorque = odd;
            Vector3 back = force.relativeTorque;
            Assert.AreEqual(BitConverter.ToInt32(BitConverter.GetBytes(odd.x), 0), BitConverter.ToInt32(BitConverter.GetBytes(back.x), 0));
            Assert.AreEqual(odd.y, back.y);
            Assert.AreEqual(BitConverter.ToInt32(BitConverter.GetBytes(odd.z), 0), BitConverter.ToInt32(BitConverter.GetBytes(back.z), 0));
            force.force = new Vector3(0, 3, 0);
            Rigidbody body = go.GetComponent<Rigidbody>();
            body.useGravity = false;
            force.relativeTorque = Vector3.zero;
            Step(2);
            Assert.AreEqual(0.12f, body.velocity.y, 1e-4f, "a force of 3 for two steps");
        }
    }
}
