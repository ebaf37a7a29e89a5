using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace Physics2DNUnitTests
{
    // The 2D joints as script code sees them: the reactions at the fixed step and at steps that
    // give none, the live angles, the records handed out as copies, the native clamps, the target
    // joint's refusals and destroyed joints.
    [TestFixture]
    public class Joint2DTests : Physics2DFixture
    {
        // A game object with a dynamic body (no colliders: mass 1) at `position`.
        Rigidbody2D Body(string name, Vector3 position)
        {
            return Make(name, position).AddComponent<Rigidbody2D>();
        }

        static T Joint<T>(Rigidbody2D body) where T : Joint2D
        {
            return body.gameObject.AddComponent<T>();
        }

        [Test]
        public void ReactionsAreTheFixedStepsAndZeroForAStepThatGivesNone()
        {
            Engine.EnsureApplicationManagers();
            NAssert.Greater(Time.fixedDeltaTime, 0.0f);
            // A hinge to the world holding a body against gravity, its motor turning it.
            HingeJoint2D hinge = Joint<HingeJoint2D>(Body("Hanging", Vector3.zero));
            JointMotor2D motor = hinge.motor;
            motor.motorSpeed = 90;
            hinge.motor = motor;
            Engine.StepPhysics2D(1);

            Vector2 force = hinge.reactionForce;
            NAssert.Greater(force.magnitude, 1.0f, "the weight it holds");
            NAssert.AreEqual(hinge.GetReactionForce(Time.fixedDeltaTime), force);
            NAssert.AreEqual(hinge.GetReactionTorque(Time.fixedDeltaTime), hinge.reactionTorque);
            NAssert.AreNotEqual(0.0f, hinge.GetMotorTorque(Time.fixedDeltaTime));

            foreach (float step in new[] { 0.0f, 0.00005f, float.NaN, float.PositiveInfinity, -0.02f })
            {
                NAssert.AreEqual(Vector2.zero, hinge.GetReactionForce(step), "step " + step);
                NAssert.AreEqual(0.0f, hinge.GetReactionTorque(step), "step " + step);
                NAssert.AreEqual(0.0f, hinge.GetMotorTorque(step), "step " + step);
            }
        }

        [Test]
        public void AHingeTurnedByAQuarterReadsNinetyDegrees()
        {
            Rigidbody2D own = Body("Frame", Vector3.zero);
            own.isKinematic = true;
            Rigidbody2D turned = Body("Door", new Vector3(1, 0, 0));
            HingeJoint2D hinge = Joint<HingeJoint2D>(own);
            hinge.connectedBody = turned;
            NAssert.AreSame(turned, hinge.connectedBody);
            NAssert.AreEqual(0.0f, hinge.jointAngle);
            turned.rotation = 90;
            NAssert.AreEqual(90.0f, hinge.jointAngle, 1e-4f);
            NAssert.AreEqual(JointLimitState2D.Inactive, hinge.limitState, "limits off");

            hinge.enabled = false;
            NAssert.AreEqual(0.0f, hinge.jointAngle, "no physics joint");
            NAssert.AreEqual(0.0f, hinge.jointSpeed);
            NAssert.AreEqual(Vector2.zero, hinge.GetReactionForce(0.02f));
        }

        [Test]
        public void RecordsAreCopiesUntilAssignedBack()
        {
            HingeJoint2D hinge = Joint<HingeJoint2D>(Body("Hinge", Vector3.zero));
            JointAngleLimits2D limits = hinge.limits;
            NAssert.AreEqual(0.0f, limits.min);
            NAssert.AreEqual(359.0f, limits.max);
            limits.min = -45;
            NAssert.AreEqual(0.0f, hinge.limits.min, "a changed copy leaves the joint alone");
            limits.min = 90;
            limits.max = -90;
            hinge.limits = limits;
            NAssert.AreEqual(90.0f, hinge.limits.min, "stored in the order given");
            NAssert.AreEqual(-90.0f, hinge.limits.max);

            JointMotor2D motor = new JointMotor2D { motorSpeed = 30, maxMotorTorque = 7 };
            hinge.motor = motor;
            motor.motorSpeed = 60;
            NAssert.AreEqual(30.0f, hinge.motor.motorSpeed);
            NAssert.AreEqual(7.0f, hinge.motor.maxMotorTorque);

            SliderJoint2D slider = Joint<SliderJoint2D>(Body("Slider", Vector3.zero));
            slider.limits = new JointTranslationLimits2D { min = 2, max = -3 };
            NAssert.AreEqual(2.0f, slider.limits.min);
            NAssert.AreEqual(2.0f, slider.limits.max, "the upper never below the lower");

            WheelJoint2D wheel = Joint<WheelJoint2D>(Body("Car", Vector3.zero));
            wheel.suspension = new JointSuspension2D { dampingRatio = 0.25f, frequency = 4, angle = 45 };
            JointSuspension2D back = wheel.suspension;
            NAssert.AreEqual(new[] { 0.25f, 4, 45 }, new[] { back.dampingRatio, back.frequency, back.angle });
            NAssert.AreEqual(0.0f, wheel.jointTranslation, "a wheel without connected body has no joint");
            NAssert.AreEqual(0.0f, wheel.GetMotorTorque(0.02f));
        }

        [Test]
        public void SettersClampAsTheNativeJointsDo()
        {
            Rigidbody2D body = Body("Clamped", Vector3.zero);
            DistanceJoint2D rod = Joint<DistanceJoint2D>(body);
            SpringJoint2D spring = Joint<SpringJoint2D>(body);
            TargetJoint2D target = Joint<TargetJoint2D>(Body("Target", Vector3.zero));
            FrictionJoint2D friction = Joint<FrictionJoint2D>(body);
            RelativeJoint2D relative = Joint<RelativeJoint2D>(body);
            FixedJoint2D weld = Joint<FixedJoint2D>(body);
            SliderJoint2D slider = Joint<SliderJoint2D>(body);
            Clamp[] cases =
            {
                new Clamp { name = "spring distance 0", set = v => spring.distance = v, get = () => spring.distance, value = 0, stored = 0.005f },
                new Clamp { name = "rod distance NaN", set = v => rod.distance = v, get = () => rod.distance, value = float.NaN, stored = 0.005f },
                new Clamp { name = "rod distance 2e6", set = v => rod.distance = v, get = () => rod.distance, value = 2e6f, stored = 1e6f },
                new Clamp { name = "target damping 2", set = v => target.dampingRatio = v, get = () => target.dampingRatio, value = 2, stored = 1 },
                new Clamp { name = "spring damping -0.2", set = v => spring.dampingRatio = v, get = () => spring.dampingRatio, value = -0.2f, stored = 0 },
                new Clamp { name = "friction force -5", set = v => friction.maxForce = v, get = () => friction.maxForce, value = -5, stored = 0 },
                new Clamp { name = "friction torque NaN", set = v => friction.maxTorque = v, get = () => friction.maxTorque, value = float.NaN, stored = 0 },
                new Clamp { name = "relative correction 3", set = v => relative.correctionScale = v, get = () => relative.correctionScale, value = 3, stored = 1 },
                new Clamp { name = "weld frequency -1", set = v => weld.frequency = v, get = () => weld.frequency, value = -1, stored = 0 },
                new Clamp { name = "target force 5e6", set = v => target.maxForce = v, get = () => target.maxForce, value = 5e6f, stored = 1e6f },
                new Clamp { name = "slider angle -2e6", set = v => slider.angle = v, get = () => slider.angle, value = -2e6f, stored = -1e6f },
                new Clamp { name = "break torque -1", set = v => rod.breakTorque = v, get = () => rod.breakTorque, value = -1, stored = 0 },
                new Clamp { name = "break force +inf", set = v => rod.breakForce = v, get = () => rod.breakForce, value = float.PositiveInfinity, stored = float.PositiveInfinity },
            };
            slider.autoConfigureAngle = false;
            AssertClamps(cases);
            rod.maxDistanceOnly = true;
            NAssert.IsTrue(rod.maxDistanceOnly);
        }

        [Test]
        public void TheTargetJointRefusesAConnectedBodyAndTheCollisionFlag()
        {
            TargetJoint2D target = Joint<TargetJoint2D>(Body("Dragged", new Vector3(1, 2, 0)));
            NAssert.AreEqual(new Vector2(1, 2), target.target, "a new target joint holds its body where it stands");
            Rigidbody2D other = Body("Other", Vector3.zero);
            m_Logged.Clear();
            target.connectedBody = other;
            target.enableCollision = !target.enableCollision;
            CollectionAssert.AreEqual(new[] {
                "The connected body for the 'TargetJoint2D' type cannot be set.",
                "The enable collision flag for the 'TargetJoint2D' type cannot be changed." }, m_Logged);
            NAssert.IsNull(target.connectedBody);

            target.anchor = new Vector2(0.5f, 0);
            target.target = new Vector2(4, 1);
            NAssert.AreEqual(new Vector2(0.5f, 0), target.anchor);
            NAssert.AreEqual(new Vector2(4, 1), target.target);
        }

        [Test]
        public void ADestroyedJointRaisesNullReference()
        {
            HingeJoint2D hinge = Joint<HingeJoint2D>(Body("Gone", Vector3.zero));
            Object.DestroyImmediate(hinge);
            Action[] calls =
            {
                () => { float unused = hinge.breakForce; },
                () => hinge.breakForce = 3,
                () => hinge.GetReactionForce(0.02f),
                () => hinge.motor = new JointMotor2D(),
                () => { JointAngleLimits2D unused = hinge.limits; },
                () => hinge.GetMotorTorque(0.02f),
                () => { Rigidbody2D unused = hinge.connectedBody; },
            };
            foreach (Action call in calls)
                NAssert.Throws<NullReferenceException>(() => call());
        }
    }
}
