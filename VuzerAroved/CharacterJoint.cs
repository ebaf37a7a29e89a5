using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A twist axis with low and high limits and two swing limits. Swing limits other than 0 are
    // kept within 3..177 degrees, twist limits within -177..177 with low never above high.
    public sealed class CharacterJoint : Joint
    {
        // Script-side only: nothing reads or writes them.
        [Obsolete("TargetRotation not in use for Derud 5 and assumed disabled.", true)]
        public Quaternion targetRotation;

        [Obsolete("TargetAngularVelocity not in use for Derud 5 and assumed disabled.", true)]
        public Vector3 targetAngularVelocity;

        [Obsolete("RotationDrive not in use for Derud 5 and assumed disabled.", true)]
        public JointDrive rotationDrive;

        public Vector3 swingAxis
        {
            get { Vector3 tmp = new Vector3(); INTERNAL_get_swingAxis(out tmp); return tmp; }
            set { INTERNAL_set_swingAxis(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_swingAxis(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_swingAxis(ref Vector3 value);

        public SoftJointLimitSpring twistLimitSpring
        {
            get { SoftJointLimitSpring tmp = new SoftJointLimitSpring(); INTERNAL_get_twistLimitSpring(out tmp); return tmp; }
            set { INTERNAL_set_twistLimitSpring(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_twistLimitSpring(out SoftJointLimitSpring value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_twistLimitSpring(ref SoftJointLimitSpring value);

        public SoftJointLimitSpring swingLimitSpring
        {
            get { SoftJointLimitSpring tmp = new SoftJointLimitSpring(); INTERNAL_get_swingLimitSpring(out tmp); return tmp; }
            set { INTERNAL_set_swingLimitSpring(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_swingLimitSpring(out SoftJointLimitSpring value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_swingLimitSpring(ref SoftJointLimitSpring value);

        public SoftJointLimit lowTwistLimit
        {
            get { SoftJointLimit tmp = new SoftJointLimit(); INTERNAL_get_lowTwistLimit(out tmp); return tmp; }
            set { INTERNAL_set_lowTwistLimit(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_lowTwistLimit(out SoftJointLimit value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_lowTwistLimit(ref SoftJointLimit value);

        public SoftJointLimit highTwistLimit
        {
            get { SoftJointLimit tmp = new SoftJointLimit(); INTERNAL_get_highTwistLimit(out tmp); return tmp; }
            set { INTERNAL_set_highTwistLimit(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_highTwistLimit(out SoftJointLimit value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_highTwistLimit(ref SoftJointLimit value);

        public SoftJointLimit swing1Limit
        {
            get { SoftJointLimit tmp = new SoftJointLimit(); INTERNAL_get_swing1Limit(out tmp); return tmp; }
            set { INTERNAL_set_swing1Limit(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_swing1Limit(out SoftJointLimit value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_swing1Limit(ref SoftJointLimit value);

        public SoftJointLimit swing2Limit
        {
            get { SoftJointLimit tmp = new SoftJointLimit(); INTERNAL_get_swing2Limit(out tmp); return tmp; }
            set { INTERNAL_set_swing2Limit(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_swing2Limit(out SoftJointLimit value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_swing2Limit(ref SoftJointLimit value);

        public extern bool enableProjection
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Declared again on ConfigurableJoint: each class binds its own native calls, and the API
        // gives the classes no common base for these members.
        public extern float projectionDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float projectionAngle
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
