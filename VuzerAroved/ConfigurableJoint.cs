using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The general joint: each of the three linear and three rotation axes of the joint frame is
    // locked, limited or free, with drives towards targets. A limited axis whose limit is zero
    // (or whose twist limits are equal) is locked in the simulation while it still reads
    // Limited. Every setter rebuilds the live physics joint's configuration at once.
    public sealed class ConfigurableJoint : Joint
    {
        public Vector3 secondaryAxis
        {
            get { Vector3 tmp = new Vector3(); INTERNAL_get_secondaryAxis(out tmp); return tmp; }
            set { INTERNAL_set_secondaryAxis(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_secondaryAxis(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_secondaryAxis(ref Vector3 value);

        public extern ConfigurableJointMotion xMotion
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern ConfigurableJointMotion yMotion
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern ConfigurableJointMotion zMotion
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern ConfigurableJointMotion angularXMotion
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern ConfigurableJointMotion angularYMotion
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern ConfigurableJointMotion angularZMotion
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public SoftJointLimitSpring linearLimitSpring
        {
            get { SoftJointLimitSpring tmp = new SoftJointLimitSpring(); INTERNAL_get_linearLimitSpring(out tmp); return tmp; }
            set { INTERNAL_set_linearLimitSpring(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_linearLimitSpring(out SoftJointLimitSpring value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_linearLimitSpring(ref SoftJointLimitSpring value);

        public SoftJointLimitSpring angularXLimitSpring
        {
            get { SoftJointLimitSpring tmp = new SoftJointLimitSpring(); INTERNAL_get_angularXLimitSpring(out tmp); return tmp; }
            set { INTERNAL_set_angularXLimitSpring(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_angularXLimitSpring(out SoftJointLimitSpring value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_angularXLimitSpring(ref SoftJointLimitSpring value);

        public SoftJointLimitSpring angularYZLimitSpring
        {
            get { SoftJointLimitSpring tmp = new SoftJointLimitSpring(); INTERNAL_get_angularYZLimitSpring(out tmp); return tmp; }
            set { INTERNAL_set_angularYZLimitSpring(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_angularYZLimitSpring(out SoftJointLimitSpring value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_angularYZLimitSpring(ref SoftJointLimitSpring value);

        public SoftJointLimit linearLimit
        {
            get { SoftJointLimit tmp = new SoftJointLimit(); INTERNAL_get_linearLimit(out tmp); return tmp; }
            set { INTERNAL_set_linearLimit(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_linearLimit(out SoftJointLimit value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_linearLimit(ref SoftJointLimit value);

        public SoftJointLimit lowAngularXLimit
        {
            get { SoftJointLimit tmp = new SoftJointLimit(); INTERNAL_get_lowAngularXLimit(out tmp); return tmp; }
            set { INTERNAL_set_lowAngularXLimit(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_lowAngularXLimit(out SoftJointLimit value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_lowAngularXLimit(ref SoftJointLimit value);

        public SoftJointLimit highAngularXLimit
        {
            get { SoftJointLimit tmp = new SoftJointLimit(); INTERNAL_get_highAngularXLimit(out tmp); return tmp; }
            set { INTERNAL_set_highAngularXLimit(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_highAngularXLimit(out SoftJointLimit value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_highAngularXLimit(ref SoftJointLimit value);

        public SoftJointLimit angularYLimit
        {
            get { SoftJointLimit tmp = new SoftJointLimit(); INTERNAL_get_angularYLimit(out tmp); return tmp; }
            set { INTERNAL_set_angularYLimit(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_angularYLimit(out SoftJointLimit value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_angularYLimit(ref SoftJointLimit value);

        public SoftJointLimit angularZLimit
        {
            get { SoftJointLimit tmp = new SoftJointLimit(); INTERNAL_get_angularZLimit(out tmp); return tmp; }
            set { INTERNAL_set_angularZLimit(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_angularZLimit(out SoftJointLimit value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_angularZLimit(ref SoftJointLimit value);

        public Vector3 targetPosition
        {
            get { Vector3 tmp = new Vector3(); INTERNAL_get_targetPosition(out tmp); return tmp; }
            set { INTERNAL_set_targetPosition(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_targetPosition(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_targetPosition(ref Vector3 value);

        public Vector3 targetVelocity
        {
            get { Vector3 tmp = new Vector3(); INTERNAL_get_targetVelocity(out tmp); return tmp; }
            set { INTERNAL_set_targetVelocity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_targetVelocity(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_targetVelocity(ref Vector3 value);

        public JointDrive xDrive
        {
            get { JointDrive tmp = new JointDrive(); INTERNAL_get_xDrive(out tmp); return tmp; }
            set { INTERNAL_set_xDrive(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_xDrive(out JointDrive value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_xDrive(ref JointDrive value);

        public JointDrive yDrive
        {
            get { JointDrive tmp = new JointDrive(); INTERNAL_get_yDrive(out tmp); return tmp; }
            set { INTERNAL_set_yDrive(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_yDrive(out JointDrive value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_yDrive(ref JointDrive value);

        public JointDrive zDrive
        {
            get { JointDrive tmp = new JointDrive(); INTERNAL_get_zDrive(out tmp); return tmp; }
            set { INTERNAL_set_zDrive(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_zDrive(out JointDrive value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_zDrive(ref JointDrive value);

        public Quaternion targetRotation
        {
            get { Quaternion tmp = new Quaternion(); INTERNAL_get_targetRotation(out tmp); return tmp; }
            set { INTERNAL_set_targetRotation(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_targetRotation(out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_targetRotation(ref Quaternion value);

        public Vector3 targetAngularVelocity
        {
            get { Vector3 tmp = new Vector3(); INTERNAL_get_targetAngularVelocity(out tmp); return tmp; }
            set { INTERNAL_set_targetAngularVelocity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_targetAngularVelocity(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_targetAngularVelocity(ref Vector3 value);

        public extern RotationDriveMode rotationDriveMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public JointDrive angularXDrive
        {
            get { JointDrive tmp = new JointDrive(); INTERNAL_get_angularXDrive(out tmp); return tmp; }
            set { INTERNAL_set_angularXDrive(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_angularXDrive(out JointDrive value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_angularXDrive(ref JointDrive value);

        public JointDrive angularYZDrive
        {
            get { JointDrive tmp = new JointDrive(); INTERNAL_get_angularYZDrive(out tmp); return tmp; }
            set { INTERNAL_set_angularYZDrive(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_angularYZDrive(out JointDrive value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_angularYZDrive(ref JointDrive value);

        public JointDrive slerpDrive
        {
            get { JointDrive tmp = new JointDrive(); INTERNAL_get_slerpDrive(out tmp); return tmp; }
            set { INTERNAL_set_slerpDrive(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_slerpDrive(out JointDrive value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_slerpDrive(ref JointDrive value);

        public extern JointProjectionMode projectionMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Declared again on CharacterJoint: each class binds its own native calls, and the API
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

        public extern bool configuredInWorldSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool swapBodies
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
