using System;

namespace VuzerAroved
{
    // One drive of a configurable joint: the stiffness and damping it pulls towards its target
    // with, and its largest force. The obsolete mode is not stored: it reads None and ignores
    // what it is given.
    [UsedByNativeCode]
    public struct JointDrive
    {
        private float m_PositionSpring;
        private float m_PositionDamper;
        private float m_MaximumForce;

#pragma warning disable 618
        [Obsolete("JointDriveMode is obsolete")]
        public JointDriveMode mode { get { return JointDriveMode.None; } set { } }
#pragma warning restore 618

        public float positionSpring { get { return m_PositionSpring; } set { m_PositionSpring = value; } }

        public float positionDamper { get { return m_PositionDamper; } set { m_PositionDamper = value; } }

        public float maximumForce { get { return m_MaximumForce; } set { m_MaximumForce = value; } }
    }
}
