using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A wheel of a ground vehicle: a suspension that casts along its travel, a tyre with its own
    // friction curves, and motor torque, brake torque and steering. Every wheel collider under
    // the same rigidbody is one wheel of that body's vehicle, which the physics scene raycasts
    // and drives in each fixed step. Every member is one internal call; a destroyed wheel raises
    // NullReferenceException and changes nothing. Main thread.
    public sealed class WheelCollider : Collider
    {
        // The top of the suspension's travel, in the game object's local space.
        public Vector3 center
        {
            get { Vector3 tmp; INTERNAL_get_center(out tmp); return tmp; }
            set { INTERNAL_set_center(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_center(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_center(ref Vector3 value);

        public extern float radius
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float suspensionDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Spring strength, damper rate and the rest position as a fraction of the travel
        // (0 fully extended, 1 fully compressed).
        // Declared again on CharacterController and NavMeshObstacle: each class binds its own
        // native calls, and the API gives the classes no common base for these members.
        public JointSpring suspensionSpring
        {
            get { JointSpring tmp; INTERNAL_get_suspensionSpring(out tmp); return tmp; }
            set { INTERNAL_set_suspensionSpring(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_suspensionSpring(out JointSpring value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_suspensionSpring(ref JointSpring value);

        // Distance from the wheel's bottom at which its forces act.
        public extern float forceAppPointDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float mass
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float wheelDampingRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public WheelFrictionCurve forwardFriction
        {
            get { WheelFrictionCurve tmp; INTERNAL_get_forwardFriction(out tmp); return tmp; }
            set { INTERNAL_set_forwardFriction(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_forwardFriction(out WheelFrictionCurve value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_forwardFriction(ref WheelFrictionCurve value);

        public WheelFrictionCurve sidewaysFriction
        {
            get { WheelFrictionCurve tmp; INTERNAL_get_sidewaysFriction(out tmp); return tmp; }
            set { INTERNAL_set_sidewaysFriction(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_sidewaysFriction(out WheelFrictionCurve value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_sidewaysFriction(ref WheelFrictionCurve value);

        public extern float motorTorque
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float brakeTorque
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Degrees, limited to [-360, 360].
        public extern float steerAngle
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isGrounded
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Below the speed threshold each fixed step is cut into stepsBelowThreshold parts,
        // otherwise into stepsAboveThreshold; for the whole vehicle.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold);

        public extern float sprungMass
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // True and the record filled when the wheel touches the ground; false and the record
        // untouched otherwise.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool GetGroundHit(out WheelHit hit);

        // The wheel's current world position and rotation (steer and roll); left as they were
        // when the wheel is not simulated.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetWorldPose(out Vector3 pos, out Quaternion quat);

        // Revolutions per minute.
        public extern float rpm
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
