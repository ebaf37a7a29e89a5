using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace PhysicsNUnitTests
{
    // Wheel colliders from script code: the wheel on its body's vehicle, the ground hit record,
    // the friction curves and the steering rule, and what a destroyed wheel does.
    [TestFixture]
    public class WheelColliderTests : PhysicsFixture
    {
        Rigidbody m_Body;
        WheelCollider[] m_Wheels;

        // A 1000 kg box car with four wheels of radius 0.4 on child objects at its corners,
        // its bottom 0.55 above the floor's top when the springs rest.
        void MakeCar(float height)
        {
            m_Body = FreeBody("Car", new Vector3(0, height, 0));
            m_Body.useGravity = true;
            m_Body.GetComponent<BoxCollider>().size = new Vector3(2, 0.5f, 4);
            m_Body.mass = 1000;
            Vector3[] corners = { new Vector3(-1, -0.25f, 1.5f), new Vector3(1, -0.25f, 1.5f), new Vector3(-1, -0.25f, -1.5f), new Vector3(1, -0.25f, -1.5f) };
            m_Wheels = new WheelCollider[4];
            for (int i = 0; i < 4; i++)
            {
                GameObject wheel = Keep(new GameObject("Wheel" + i));
                wheel.transform.parent = m_Body.transform;
                wheel.transform.localPosition = corners[i];
                m_Wheels[i] = wheel.AddComponent<WheelCollider>();
                m_Wheels[i].radius = 0.4f;
            }
        }

        static WheelHit Sentinel()
        {
            WheelHit hit = new WheelHit();
            hit.point = new Vector3(-7, -7, -7);
            hit.normal = new Vector3(-6, -6, -6);
            hit.forwardDir = new Vector3(-5, -5, -5);
            hit.sidewaysDir = new Vector3(-4, -4, -4);
            hit.force = -3;
            hit.forwardSlip = -2;
            hit.sidewaysSlip = -1;
            return hit;
        }

        [Test]
        public void GroundHitInTheAirLeavesTheRecordAndOnTheGroundFillsEveryField()
        {
            BoxCollider floor = MakeBox("Floor", new Vector3(0, -0.5f, 0), new Vector3(100, 1, 100));
            MakeCar(20);
            Step(1);
            WheelHit hit = Sentinel();
            WheelHit before = hit;
            Assert.IsFalse(m_Wheels[0].GetGroundHit(out hit), "in the air");
            Assert.IsFalse(m_Wheels[0].isGrounded);
            Assert.AreEqual(before, hit, "untouched, bit for bit");
            Assert.IsNull(hit.collider);

            m_Body.position = new Vector3(0, 0.9f, 0);
            Step(100);
            Assert.IsTrue(m_Wheels[0].isGrounded);
            hit = Sentinel();
            Assert.IsTrue(m_Wheels[0].GetGroundHit(out hit));
            Assert.AreSame(floor, hit.collider, "the floor, never the car itself");
            AreClose(new Vector3(-1, 0, 1.5f), hit.point, 0.05f, "point");
            AreClose(Vector3.up, hit.normal, 1e-3f, "normal");
            AreClose(Vector3.forward, hit.forwardDir, 1e-3f, "forward");
            AreClose(Vector3.right, hit.sidewaysDir, 1e-3f, "sideways");
            Assert.AreEqual(250 * 9.81f, hit.force, 25, "a quarter of the weight");
            Assert.AreEqual(0, hit.forwardSlip, 0.05f);
            Assert.AreEqual(0, hit.sidewaysSlip, 0.05f);
            Assert.AreEqual(250, m_Wheels[0].sprungMass, 0.5f);

            Vector3 position;
            Quaternion rotation;
            m_Wheels[0].GetWorldPose(out position, out rotation);
            Assert.AreEqual(0.4f, position.y, 0.05f, "the wheel's centre one radius above the floor");
        }

        [Test]
        public void MotorTorqueDrivesTheCarAndSteeringIsLimited()
        {
            MakeBox("Floor", new Vector3(0, -0.5f, 0), new Vector3(400, 1, 400));
            MakeCar(0.9f);
            Step(50);
            foreach (WheelCollider wheel in m_Wheels)
                wheel.motorTorque = 200;
            Step(100);
            Assert.Greater(m_Body.position.z, 1.0f, "driven forward");
            Assert.Greater(m_Wheels[0].rpm, 0f);
            Assert.AreEqual(200, m_Wheels[0].motorTorque);

            float[,] steer = { { 400, 360 }, { -400, -360 }, { 25, 25 }, { 0.000001f, 0 } };
            for (int i = 0; i < steer.GetLength(0); i++)
            {
                m_Wheels[0].steerAngle = steer[i, 0];
                Assert.AreEqual(steer[i, 1], m_Wheels[0].steerAngle, 1e-3f, "steer " + steer[i, 0]);
            }
            m_Wheels[0].brakeTorque = -5;
            Assert.AreEqual(0, m_Wheels[0].brakeTorque, "a brake never drives");
            CollectionAssertContains(LoggedBy(() => m_Wheels[0].ConfigureVehicleSubsteps(0, 1, 1)), "Invalid configuration of vehicle substeps.");
        }

        [Test]
        public void AFrictionCurveChangedInOneFieldChangesOnlyThatField()
        {
            MakeCar(1);
            WheelFrictionCurve forward = m_Wheels[0].forwardFriction;
            Assert.AreEqual(new[] { 0.4f, 1, 0.8f, 0.5f, 1 }, new[] { forward.extremumSlip, forward.extremumValue, forward.asymptoteSlip, forward.asymptoteValue, forward.stiffness });
            WheelFrictionCurve sideways = m_Wheels[0].sidewaysFriction;
            forward.stiffness = 2.5f;
            m_Wheels[0].forwardFriction = forward;
            WheelFrictionCurve read = m_Wheels[0].forwardFriction;
            Assert.AreEqual(new[] { 0.4f, 1, 0.8f, 0.5f, 2.5f }, new[] { read.extremumSlip, read.extremumValue, read.asymptoteSlip, read.asymptoteValue, read.stiffness });
            Assert.AreEqual(sideways, m_Wheels[0].sidewaysFriction, "the other curve stays");

            JointSpring spring = m_Wheels[0].suspensionSpring;
            Assert.AreEqual(new[] { 35000f, 4500f, 0.5f }, new[] { spring.spring, spring.damper, spring.targetPosition });
            spring.damper = 3000;
            m_Wheels[0].suspensionSpring = spring;
            Assert.AreEqual(3000, m_Wheels[0].suspensionSpring.damper);
            Assert.AreEqual(35000, m_Wheels[0].suspensionSpring.spring);

            m_Wheels[0].mass = -1;
            m_Wheels[0].wheelDampingRate = 0;
            Assert.AreEqual(0.00001f, m_Wheels[0].mass);
            Assert.AreEqual(0.001f, m_Wheels[0].wheelDampingRate);
            m_Wheels[0].center = new Vector3(0, 0.1f, 0);
            Assert.AreEqual(new Vector3(0, 0.1f, 0), m_Wheels[0].center);
            Assert.AreSame(m_Body, m_Wheels[0].attachedRigidbody);
        }

        [Test]
        public void ADestroyedWheelRaisesAndChangesNothing()
        {
            MakeCar(1);
            WheelCollider gone = m_Wheels[3];
            Object.DestroyImmediate(gone);
            Assert.Throws<System.NullReferenceException>(() => gone.motorTorque = 5);
            Assert.Throws<System.NullReferenceException>(() => { float r = gone.radius; });
            WheelHit hit = Sentinel();
            Assert.Throws<System.NullReferenceException>(() => gone.GetGroundHit(out hit));
            Assert.AreEqual(-3, hit.force);
            Assert.Greater(m_Wheels[0].sprungMass, 0f, "the other wheels stay on the vehicle");
        }

        static void AreClose(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Assert.AreEqual(expected.x, actual.x, tolerance, what + ".x");
            Assert.AreEqual(expected.y, actual.y, tolerance, what + ".y");
            Assert.AreEqual(expected.z, actual.z, tolerance, what + ".z");
        }

        static void CollectionAssertContains(System.Collections.Generic.List<string> log, string message)
        {
            CollectionAssert.Contains(log, message);
        }
    }
}
