using System;
using System.Runtime.CompilerServices;
using Object = VuzerAroved.Object;
using Quaternion = VuzerAroved.Quaternion;
using Vector3 = VuzerAroved.Vector3;

// Stand-ins for the script classes of the 3D joints, until those land: the internal calls under
// the script classes' names, declared static with the component's wrapper as the first argument
// (the native side receives the same arguments as for an instance call).
namespace VuzerAroved
{
    public static class Joint
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_breakForce(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_breakForce(Object self, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Object get_connectedBody(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_connectedBody(Object self, Object body);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_axis(Object self, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_set_axis(Object self, ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_enablePreprocessing(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_enablePreprocessing(Object self, bool value);
    }

    public static class HingeJoint
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_limits(Object self, out DerudTests.JointLimitsRecord value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_set_limits(Object self, ref DerudTests.JointLimitsRecord value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_useSpring(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_useSpring(Object self, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_angle(Object self);
    }

    public static class ConfigurableJoint
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_xMotion(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_xMotion(Object self, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_targetRotation(Object self, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_set_targetRotation(Object self, ref Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_slerpDrive(Object self, out DerudTests.JointDriveRecord value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_set_slerpDrive(Object self, ref DerudTests.JointDriveRecord value);
    }
}

namespace DerudTests
{
    // The records' script layouts: every field 32 bits, in the native order.
    public struct JointLimitsRecord
    {
        public float min, max, bounciness, bounceMinVelocity, contactDistance;
    }

    public struct JointDriveRecord
    {
        public float positionSpring, positionDamper, maximumForce;
    }

    // Script-side uses of the stand-ins, called from JointBindingsTests.cpp. Exceptions are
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
                float before = VuzerAroved.Joint.get_breakForce(joint);
                VuzerAroved.Joint.set_breakForce(joint, 12.5f);
                Vector3 axis = new Vector3(0, 0, 0);
                VuzerAroved.Joint.INTERNAL_set_axis(joint, ref axis);
                Vector3 back;
                VuzerAroved.Joint.INTERNAL_get_axis(joint, out back);
                VuzerAroved.Joint.set_enablePreprocessing(joint, false);
                return (float.IsPositiveInfinity(before) ? "inf" : before.ToString()) + "|" + VuzerAroved.Joint.get_breakForce(joint) +
                       "|" + back.x + "," + back.y + "," + back.z + "|" + VuzerAroved.Joint.get_enablePreprocessing(joint);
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
                VuzerAroved.Joint.set_connectedBody(joint, body);
                Object back = VuzerAroved.Joint.get_connectedBody(joint);
                VuzerAroved.Joint.set_connectedBody(joint, null);
                return (back == body ? "same" : "other") + "|" + (VuzerAroved.Joint.get_connectedBody(joint) == null ? "cleared" : "kept");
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
                JointLimitsRecord limits = new JointLimitsRecord { min = 30, max = -200, bounciness = -1, bounceMinVelocity = 2, contactDistance = 4 };
                VuzerAroved.HingeJoint.INTERNAL_set_limits(hinge, ref limits);
                JointLimitsRecord back;
                VuzerAroved.HingeJoint.INTERNAL_get_limits(hinge, out back);
                VuzerAroved.HingeJoint.set_useSpring(hinge, true);
                return back.min + "|" + back.max + "|" + back.bounciness + "|" + back.bounceMinVelocity + "|" + back.contactDistance + "|" +
                       VuzerAroved.HingeJoint.get_useSpring(hinge) + "|" + VuzerAroved.HingeJoint.get_angle(hinge);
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
                VuzerAroved.ConfigurableJoint.set_xMotion(joint, 7);
                Quaternion rotation = new Quaternion(float.NaN, 0, 0, 1);
                VuzerAroved.ConfigurableJoint.INTERNAL_set_targetRotation(joint, ref rotation);
                Quaternion back;
                VuzerAroved.ConfigurableJoint.INTERNAL_get_targetRotation(joint, out back);
                JointDriveRecord drive = new JointDriveRecord { positionSpring = -1, positionDamper = 3, maximumForce = 9 };
                VuzerAroved.ConfigurableJoint.INTERNAL_set_slerpDrive(joint, ref drive);
                JointDriveRecord driveBack;
                VuzerAroved.ConfigurableJoint.INTERNAL_get_slerpDrive(joint, out driveBack);
                return VuzerAroved.ConfigurableJoint.get_xMotion(joint) + "|" + back.x + "," + back.y + "," + back.z + "," + back.w + "|" +
                       driveBack.positionSpring + "," + driveBack.positionDamper + "," + driveBack.maximumForce;
            }
            catch (Exception e)
            {
                return Describe(e);
            }
        }
    }
}

// The character controller's stand-in and probe share the assembly of the joints' (one physics
// periphery, one script API issue).
namespace VuzerAroved
{
    public static class CharacterController
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int INTERNAL_CALL_Move(Object self, ref Vector3 motion);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_isGrounded(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_stepOffset(Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_stepOffset(Object self, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_center(Object self, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_set_center(Object self, ref Vector3 value);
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
                VuzerAroved.CharacterController.set_stepOffset(controller, 100);
                Vector3 center = new Vector3(0, 0.5f, 0);
                VuzerAroved.CharacterController.INTERNAL_set_center(controller, ref center);
                Vector3 back;
                VuzerAroved.CharacterController.INTERNAL_get_center(controller, out back);
                Vector3 motion = new Vector3(float.NaN, 0, 0);
                int flags = VuzerAroved.CharacterController.INTERNAL_CALL_Move(controller, ref motion);
                return VuzerAroved.CharacterController.get_stepOffset(controller) + "|" + back.y + "|" + flags + "|" +
                       VuzerAroved.CharacterController.get_isGrounded(controller);
            }
            catch (Exception e)
            {
                return e.GetType().FullName;
            }
        }
    }
}
