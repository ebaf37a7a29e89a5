using System;
using System.Runtime.CompilerServices;
using Object = VuzerAroved.Object;

// Stand-ins for the script classes of the 2D joints and effectors, until those land: the
// internal calls under the script classes' names, declared static with the component's wrapper
// as the first argument (the native side receives the same arguments as for an instance call).
namespace VuzerAroved
{
    public struct JointMotor2D
    {
        public float motorSpeed;
        public float maximumMotorForce;
    }

    public static class Joint2D
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_breakForce(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_breakForce(Object self, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_enableCollision(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_enableCollision(Object self, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Object get_connectedBody(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_connectedBody(Object self, Object body);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float INTERNAL_CALL_GetReactionTorque(Object self, float timeStep);
    }

    public static class HingeJoint2D
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_jointAngle(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_useMotor(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_motor(Object self, out JointMotor2D value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_set_motor(Object self, ref JointMotor2D value);
    }

    public static class PointEffector2D
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_forceMode(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_forceMode(Object self, int value);
    }

    public static class PlatformEffector2D
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_surfaceArc(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_surfaceArc(Object self, float value);
    }

    public static class Effector2D
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_designedForTrigger(Object self);
    }
}

namespace DerudTests
{
    // Script-side uses of the stand-ins, called from Physics2DBindingsTests.cpp. Exceptions are
    // caught and returned as their type name.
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
                float before = VuzerAroved.Joint2D.get_breakForce(joint);
                VuzerAroved.Joint2D.set_breakForce(joint, -1.0f);
                return (float.IsPositiveInfinity(before) ? "inf" : before.ToString()) + "|" + VuzerAroved.Joint2D.get_breakForce(joint);
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }

        public static string HingeWithoutJoint(Object hinge)
        {
            try
            {
                VuzerAroved.JointMotor2D motor = new VuzerAroved.JointMotor2D { motorSpeed = 45.0f, maximumMotorForce = 7.0f };
                VuzerAroved.HingeJoint2D.INTERNAL_set_motor(hinge, ref motor);
                VuzerAroved.JointMotor2D back;
                VuzerAroved.HingeJoint2D.INTERNAL_get_motor(hinge, out back);
                return VuzerAroved.HingeJoint2D.get_jointAngle(hinge) + "|" + back.motorSpeed + "|" + back.maximumMotorForce + "|" +
                       VuzerAroved.HingeJoint2D.get_useMotor(hinge);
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
                VuzerAroved.Joint2D.set_connectedBody(joint, body);
                Object back = VuzerAroved.Joint2D.get_connectedBody(joint);
                VuzerAroved.Joint2D.set_connectedBody(joint, null);
                return (back == body ? "same" : "other") + "|" + (VuzerAroved.Joint2D.get_connectedBody(joint) == null ? "cleared" : "kept");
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
                VuzerAroved.PointEffector2D.set_forceMode(point, 5);
                VuzerAroved.PlatformEffector2D.set_surfaceArc(platform, -10.0f);
                return VuzerAroved.PointEffector2D.get_forceMode(point) + "|" + VuzerAroved.PlatformEffector2D.get_surfaceArc(platform) + "|" +
                       VuzerAroved.Effector2D.get_designedForTrigger(point) + "|" + VuzerAroved.Effector2D.get_designedForTrigger(platform);
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }
    }
}
