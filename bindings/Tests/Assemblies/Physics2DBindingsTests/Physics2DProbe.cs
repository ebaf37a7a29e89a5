using System;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace DerudTests
{
    // Script-side uses of the 2D joints and effectors, called from Physics2DBindingsTests.cpp with
    // the components' wrappers. Exceptions are caught and returned as their type name.
    public static class Physics2DProbe
    {
        static string Describe(Exception e)
        {
            return e.GetType().FullName;
        }

        public static string BreakForce(Object joint)
        {
            try
            {
                Joint2D hinge = (Joint2D)joint;
                float before = hinge.breakForce;
                hinge.breakForce = -1.0f;
                return (float.IsPositiveInfinity(before) ? "inf" : before.ToString()) + "|" + hinge.breakForce;
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }

        public static string HingeWithoutJoint(Object joint)
        {
            try
            {
                HingeJoint2D hinge = (HingeJoint2D)joint;
                JointMotor2D motor = new JointMotor2D { motorSpeed = 45.0f, maxMotorTorque = 7.0f };
                hinge.motor = motor;
                JointMotor2D back = hinge.motor;
                return hinge.jointAngle + "|" + back.motorSpeed + "|" + back.maxMotorTorque + "|" + hinge.useMotor;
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
                Joint2D hinge = (Joint2D)joint;
                hinge.connectedBody = (Rigidbody2D)body;
                Object back = hinge.connectedBody;
                hinge.connectedBody = null;
                return (back == body ? "same" : "other") + "|" + (hinge.connectedBody == null ? "cleared" : "kept");
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }

        public static string Effectors(Object point, Object platform)
        {
            try
            {
                PointEffector2D pointEffector = (PointEffector2D)point;
                PlatformEffector2D platformEffector = (PlatformEffector2D)platform;
                pointEffector.forceMode = (EffectorForceMode2D)5;
                platformEffector.surfaceArc = -10.0f;
                return (int)pointEffector.forceMode + "|" + platformEffector.surfaceArc + "|" + pointEffector.designedForTrigger + "|" +
                       platformEffector.designedForTrigger;
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }
    }
}
