using System;
using System.Runtime.CompilerServices;
using Object = VuzerAroved.Object;
using Quaternion = VuzerAroved.Quaternion;
using Vector3 = VuzerAroved.Vector3;
using VuzerAroved;

namespace DerudTests
{
    // Script-side uses of the joint classes, called from JointBindingsTests.cpp. Exceptions are
    // caught and returned as their type name.
    public static class JointProbe
    {
        static string Describe(Exception e)
        {
            return e.GetType().FullName;
        }

        public static string BaseMembers(Object joint)
        {
            try
            {
                float before = ((Joint)joint).breakForce;
                ((Joint)joint).breakForce = 12.5f;
                Vector3 axis = new Vector3(0, 0, 0);
                ((Joint)joint).axis = axis;
                Vector3 back = ((Joint)joint).axis;
                ((Joint)joint).enablePreprocessing = false;
                return (float.IsPositiveInfinity(before) ? "inf" : before.ToString()) + "|" + ((Joint)joint).breakForce +
                       "|" + back.x + "," + back.y + "," + back.z + "|" + ((Joint)joint).enablePreprocessing;
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }

        public static string ConnectedBody(Object joint, Object body)
        {
            try
            {
                ((Joint)joint).connectedBody = (Rigidbody)body;
                Object back = ((Joint)joint).connectedBody;
                ((Joint)joint).connectedBody = null;
                return (back == body ? "same" : "other") + "|" + (((Joint)joint).connectedBody == null ? "cleared" : "kept");
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }

        // Limits set out of order and out of range come back as the joint's setter stored them.
        public static string HingeLimits(Object hinge)
        {
            try
            {
                JointLimits limits = new JointLimits { min = 30, max = -200, bounciness = -1, bounceMinVelocity = 2, contactDistance = 4 };
                ((HingeJoint)hinge).limits = limits;
                JointLimits back = ((HingeJoint)hinge).limits;
                ((HingeJoint)hinge).useSpring = true;
                return back.min + "|" + back.max + "|" + back.bounciness + "|" + back.bounceMinVelocity + "|" + back.contactDistance + "|" +
                       ((HingeJoint)hinge).useSpring + "|" + ((HingeJoint)hinge).angle;
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }

        public static string Configurable(Object joint)
        {
            try
            {
                ((ConfigurableJoint)joint).xMotion = (ConfigurableJointMotion)7;
                Quaternion rotation = new Quaternion(float.NaN, 0, 0, 1);
                ((ConfigurableJoint)joint).targetRotation = rotation;
                Quaternion back = ((ConfigurableJoint)joint).targetRotation;
                JointDrive drive = new JointDrive { positionSpring = -1, positionDamper = 3, maximumForce = 9 };
                ((ConfigurableJoint)joint).slerpDrive = drive;
                JointDrive driveBack = ((ConfigurableJoint)joint).slerpDrive;
                return (int)((ConfigurableJoint)joint).xMotion + "|" + back.x + "," + back.y + "," + back.z + "," + back.w + "|" +
                       driveBack.positionSpring + "," + driveBack.positionDamper + "," + driveBack.maximumForce;
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }
    }
}

namespace DerudTests
{
    public static class ControllerProbe
    {
        public static string Members(Object controller)
        {
            try
            {
                CharacterController cc = (CharacterController)controller;
                cc.stepOffset = 100;
                Vector3 center = new Vector3(0, 0.5f, 0);
                cc.center = center;
                Vector3 back = cc.center;
                Vector3 motion = new Vector3(float.NaN, 0, 0);
                int flags = (int)cc.Move(motion);
                return cc.stepOffset + "|" + back.y + "|" + flags + "|" +
                       cc.isGrounded;
            }
            catch (Exception e)
            {
                return e.GetType().FullName;
            }
        }
    }
}
