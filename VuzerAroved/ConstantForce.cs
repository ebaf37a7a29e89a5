using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The script side of a constant force: four vectors the engine applies to the body on the same
    // game object at every fixed step while the behaviour is enabled. The relative values are
    // given in the body's frame. Each property is one internal call; a destroyed component raises
    // NullReferenceException from the native side. Main thread.
    public sealed class ConstantForce : Behaviour
    {
        public Vector3 force
        {
            get { Vector3 tmp; INTERNAL_get_force(out tmp); return tmp; }
            set { INTERNAL_set_force(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_force(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_force(ref Vector3 value);

        public Vector3 relativeForce
        {
            get { Vector3 tmp; INTERNAL_get_relativeForce(out tmp); return tmp; }
            set { INTERNAL_set_relativeForce(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_relativeForce(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_relativeForce(ref Vector3 value);

        public Vector3 torque
        {
            get { Vector3 tmp; INTERNAL_get_torque(out tmp); return tmp; }
            set { INTERNAL_set_torque(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_torque(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_torque(ref Vector3 value);

        public Vector3 relativeTorque
        {
            get { Vector3 tmp; INTERNAL_get_relativeTorque(out tmp); return tmp; }
            set { INTERNAL_set_relativeTorque(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_relativeTorque(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_relativeTorque(ref Vector3 value);
    }
}
