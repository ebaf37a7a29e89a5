using NUnit.Framework;
using VuzerAroved;

namespace PhysicsNUnitTests
{
    // The 3D joints through their script classes: every value comes back as the engine joint
    // normalised it, a record read is a copy, and the configurable joint's motions reach the
    // simulation.
    [TestFixture]
    public class JointTests : PhysicsFixture
    {
        static void Use(object value)
        {
        }

        T Joint<T>(string name) where T : Joint
        {
            return FreeBody(name, new Vector3(0, 5, 0)).gameObject.AddComponent<T>();
        }

        [Test]
        public void HingeRecordsComeBackNormalised()
        {
            HingeJoint hinge = Joint<HingeJoint>("Hinge");
            JointLimits limits = new JointLimits { min = 30, max = -30, bounciness = -1 };
            object boxed = limits;
            typeof(JointLimits).GetField("minBounce").SetValue(boxed, 5f);
            hinge.limits = (JointLimits)boxed;
            JointLimits back = hinge.limits;
            Assert.AreEqual(new[] { -30f, 30f, 0f }, new[] { back.min, back.max, back.bounciness });
            Assert.AreEqual(0f, typeof(JointLimits).GetField("minBounce").GetValue(back), "the native side keeps no bounces");

            hinge.spring = new JointSpring { spring = -2, damper = 1, targetPosition = 270 };
            Assert.AreEqual(new[] { 0f, 1f, 180f }, new[] { hinge.spring.spring, hinge.spring.damper, hinge.spring.targetPosition });

            hinge.motor = new JointMotor { targetVelocity = 45, force = 10, freeSpin = true };
            JointMotor copy = hinge.motor;
            copy.force = 99;
            Assert.AreEqual(10f, hinge.motor.force, "a changed copy leaves the joint alone");
            Assert.IsTrue(hinge.motor.freeSpin);
            hinge.useMotor = true;
            hinge.useLimits = true;
            Assert.IsTrue(hinge.useMotor && hinge.useLimits && !hinge.useSpring);
        }

        [Test]
        public void ConnectingABodyToItselfIsRefused()
        {
            HingeJoint hinge = Joint<HingeJoint>("Hinge");
            Rigidbody other = FreeBody("Other", new Vector3(2, 5, 0));
            hinge.connectedBody = other;
            Assert.AreSame(other, hinge.connectedBody);
            Rigidbody own = hinge.GetComponent<Rigidbody>();
            CollectionAssert.Contains(LoggedBy(() => hinge.connectedBody = own),
                                      "It is illegal for a joint to connect a rigid body to itself.");
            Assert.AreSame(other, hinge.connectedBody, "the old body kept");
            hinge.connectedBody = null;
            Assert.IsNull(hinge.connectedBody);
        }

        [Test]
        public void BaseAndSpringJointValues()
        {
            SpringJoint spring = Joint<SpringJoint>("Spring");
            spring.minDistance = -1;
            spring.maxDistance = 2;
            spring.tolerance = 0;
            Assert.AreEqual(new[] { 0f, 2f, 1e-20f }, new[] { spring.minDistance, spring.maxDistance, spring.tolerance });
            spring.breakForce = 12.5f;
            spring.axis = new Vector3(0, 0, 1);
            spring.anchor = new Vector3(0.5f, 0, 0);
            spring.enableCollision = true;
            Assert.AreEqual(12.5f, spring.breakForce);
            Assert.AreEqual(new Vector3(0, 0, 1), spring.axis);
            Assert.AreEqual(new Vector3(0.5f, 0, 0), spring.anchor);
            Assert.IsTrue(spring.enableCollision);
            Assert.IsNotNull(Joint<FixedJoint>("Fixed"));
        }

        [Test]
        public void CharacterJointLimitsAreBounded()
        {
            CharacterJoint joint = Joint<CharacterJoint>("Character");
            joint.swing1Limit = new SoftJointLimit { limit = 1, bounciness = 2, contactDistance = -1 };
            SoftJointLimit swing = joint.swing1Limit;
            Assert.AreEqual(new[] { 3f, 1f, 0f }, new[] { swing.limit, swing.bounciness, swing.contactDistance });
            joint.highTwistLimit = new SoftJointLimit { limit = 40 };
            joint.lowTwistLimit = new SoftJointLimit { limit = 50 };
            Assert.AreEqual(40f, joint.lowTwistLimit.limit, "low above high becomes high");
            joint.projectionDistance = -1;
            joint.projectionAngle = 270;
            Assert.AreEqual(new[] { 0f, 180f }, new[] { joint.projectionDistance, joint.projectionAngle });
        }

        [TestCase(200f, 177f)]
        [TestCase(1f, 3f)]
        [TestCase(0f, 0f)]
        public void ConfigurableSwingLimits(float given, float stored)
        {
            ConfigurableJoint joint = Joint<ConfigurableJoint>("Configurable");
            joint.angularYLimit = new SoftJointLimit { limit = given };
            Assert.AreEqual(stored, joint.angularYLimit.limit);
        }

        [Test]
        public void ConfigurableValuesAreNormalised()
        {
            ConfigurableJoint joint = Joint<ConfigurableJoint>("Configurable");
            joint.linearLimit = new SoftJointLimit { limit = -2 };
            Assert.AreEqual(0.001f, joint.linearLimit.limit);
            joint.xDrive = new JointDrive { positionSpring = 5, positionDamper = -3, maximumForce = -1 };
            Assert.AreEqual(new[] { 5f, 0f, 0f }, new[] { joint.xDrive.positionSpring, joint.xDrive.positionDamper, joint.xDrive.maximumForce });
            joint.projectionAngle = 270;
            joint.projectionDistance = -1;
            Assert.AreEqual(new[] { 180f, 0f }, new[] { joint.projectionAngle, joint.projectionDistance });
            Quaternion rotation = new Quaternion(0.5f, -0.5f, 0.5f, 0.5f);
            joint.targetRotation = rotation;
            Quaternion back = joint.targetRotation;
            Assert.AreEqual(new[] { 0.5f, -0.5f, 0.5f, 0.5f }, new[] { back.x, back.y, back.z, back.w });
            joint.rotationDriveMode = RotationDriveMode.Slerp;
            joint.projectionMode = JointProjectionMode.PositionAndRotation;
            Assert.AreEqual(RotationDriveMode.Slerp, joint.rotationDriveMode);
            Assert.AreEqual(JointProjectionMode.PositionAndRotation, joint.projectionMode);
        }

        // A limited axis whose limit is zero is locked in the simulation, yet reads Limited.
        [Test]
        public void ALimitedAxisWithAZeroLimitStaysLocked()
        {
            ConfigurableJoint joint = Joint<ConfigurableJoint>("Locked");
            Rigidbody body = joint.GetComponent<Rigidbody>();
            joint.xMotion = ConfigurableJointMotion.Limited;
            joint.yMotion = ConfigurableJointMotion.Free;
            joint.zMotion = ConfigurableJointMotion.Free;
            joint.linearLimit = new SoftJointLimit { limit = 0 };
            Assert.AreEqual(ConfigurableJointMotion.Limited, joint.xMotion);
            Vector3 start = body.position;
            body.velocity = new Vector3(2, 0, 2);
            Step(20);
            Assert.AreEqual(start.x, body.position.x, 1e-2f, "x held");
            Assert.Greater(body.position.z - start.z, 0.3f, "z free");
        }

        [Test]
        public void AMotorTurnsTheHinge()
        {
            HingeJoint hinge = Joint<HingeJoint>("Door");
            hinge.axis = Vector3.up;
            hinge.motor = new JointMotor { targetVelocity = 90, force = 1000 };
            hinge.useMotor = true;
            Step(25);
            Assert.Greater(hinge.angle, 10f, "turned");
            Assert.Greater(hinge.velocity, 45f);
        }

        [Test]
        public void ADestroyedJointRaisesNullReference()
        {
            HingeJoint hinge = Joint<HingeJoint>("Gone");
            Object.DestroyImmediate(hinge);
            Assert.Throws<System.NullReferenceException>(() => Use(hinge.angle));
            Assert.Throws<System.NullReferenceException>(() => hinge.motor = new JointMotor());
            Assert.Throws<System.NullReferenceException>(() => Use(hinge.limits));
        }
    }
}
