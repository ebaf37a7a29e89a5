using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A wheel on the connected body: it turns freely or by its motor and springs along the
    // suspension's axis. Without a connected body there is no physics joint, and the live values
    // read 0.
    public sealed class WheelJoint2D : AnchoredJoint2D
    {
        public JointSuspension2D suspension
        {
            get { JointSuspension2D value = new JointSuspension2D(); INTERNAL_get_suspension(out value); return value; }
            set { INTERNAL_set_suspension(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_suspension(out JointSuspension2D value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_suspension(ref JointSuspension2D value);

        public extern bool useMotor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Declared again on HingeJoint2D and SliderJoint2D: each class binds its own native calls,
        // and the API gives the classes no common base for these members.
        public JointMotor2D motor
        {
            get { JointMotor2D value = new JointMotor2D(); INTERNAL_get_motor(out value); return value; }
            set { INTERNAL_set_motor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_motor(out JointMotor2D value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_motor(ref JointMotor2D value);

        public extern float jointTranslation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float jointSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public float GetMotorTorque(float timeStep)
        {
            return INTERNAL_CALL_GetMotorTorque(this, timeStep);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_GetMotorTorque(WheelJoint2D self, float timeStep);
    }
}
