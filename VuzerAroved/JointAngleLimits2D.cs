using System;

namespace VuzerAroved
{
    // A hinge's limits in degrees. Crosses to the native joint by address in this field order.
    [UsedByNativeCode]
    public struct JointAngleLimits2D
    {
        float m_LowerAngle;
        float m_UpperAngle;

        public float min { get { return m_LowerAngle; } set { m_LowerAngle = value; } }
        public float max { get { return m_UpperAngle; } set { m_UpperAngle = value; } }
    }
}
