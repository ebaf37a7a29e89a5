using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Lets the connected body slide along a line at an angle in degrees (-1000000 to 1000000)
    // from the own one, within translation limits and driven by a motor when switched on; with
    // autoConfigureAngle the angle is taken from the anchors whenever the joint is made. The live
    // values read 0 while no physics joint exists.
    public sealed class SliderJoint2D : AnchoredJoint2D
    {
        public extern bool autoConfigureAngle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float angle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Declared again on HingeJoint2D and WheelJoint2D: each class binds its own native calls,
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

        public JointTranslationLimits2D limits
        {
            get { JointTranslationLimits2D value = new JointTranslationLimits2D(); INTERNAL_get_limits(out value); return value; }
            set { INTERNAL_set_limits(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_limits(out JointTranslationLimits2D value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_limits(ref JointTranslationLimits2D value);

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

        public float GetMotorForce(float timeStep)
        {
            return INTERNAL_CALL_GetMotorForce(this, timeStep);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_GetMotorForce(SliderJoint2D self, float timeStep);
    }
}
