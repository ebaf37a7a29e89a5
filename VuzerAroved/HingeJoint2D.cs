using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Lets the two bodies turn about the anchors' common point, within limits and driven by a
    // motor when switched on. Angles and speeds in degrees; the live values read 0 (and the limit
    // state Inactive) while no physics joint exists. The records are copies: change and assign
    // back.
    public sealed class HingeJoint2D : AnchoredJoint2D
    {
        // Declared again on SliderJoint2D and WheelJoint2D: each class binds its own native calls,
        // and the API gives the classes no common base for these members.
        public extern bool useMotor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool useLimits
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public JointMotor2D motor
        {
            get { JointMotor2D value = new JointMotor2D(); INTERNAL_get_motor(out value); return value; }
            set { INTERNAL_set_motor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_motor(out JointMotor2D value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_motor(ref JointMotor2D value);

        public JointAngleLimits2D limits
        {
            get { JointAngleLimits2D value = new JointAngleLimits2D(); INTERNAL_get_limits(out value); return value; }
            set { INTERNAL_set_limits(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_limits(out JointAngleLimits2D value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_limits(ref JointAngleLimits2D value);

        public extern JointLimitState2D limitState
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float referenceAngle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float jointAngle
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
        static extern float INTERNAL_CALL_GetMotorTorque(HingeJoint2D self, float timeStep);
    }
}
