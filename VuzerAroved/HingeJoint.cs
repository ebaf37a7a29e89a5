using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A joint with one rotation axis and an optional motor, limits and spring. The records come
    // back as the joint stored them (limits ordered, negative strengths 0, the spring's target
    // within -180..180); a record read is a copy: change it and assign it back.
    public sealed class HingeJoint : Joint
    {
        public JointMotor motor
        {
            get { JointMotor tmp = new JointMotor(); INTERNAL_get_motor(out tmp); return tmp; }
            set { INTERNAL_set_motor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_motor(out JointMotor value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_motor(ref JointMotor value);

        public JointLimits limits
        {
            get { JointLimits tmp = new JointLimits(); INTERNAL_get_limits(out tmp); return tmp; }
            set { INTERNAL_set_limits(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_limits(out JointLimits value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_limits(ref JointLimits value);

        public JointSpring spring
        {
            get { JointSpring tmp = new JointSpring(); INTERNAL_get_spring(out tmp); return tmp; }
            set { INTERNAL_set_spring(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_spring(out JointSpring value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_spring(ref JointSpring value);

        public extern bool useMotor
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool useLimits
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool useSpring
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Degrees per second about the axis.
        public extern float velocity
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Degrees from the rest position.
        public extern float angle
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
