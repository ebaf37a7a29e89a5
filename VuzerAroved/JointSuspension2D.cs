using System;

namespace VuzerAroved
{
    // A wheel's spring along its axis, the axis an angle in degrees in the own body's frame.
    // Crosses to the native joint by address in this field order.
    [UsedByNativeCode]
    public struct JointSuspension2D
    {
        float m_DampingRatio;
        float m_Frequency;
        float m_Angle;

        public float dampingRatio { get { return m_DampingRatio; } set { m_DampingRatio = value; } }
        public float frequency { get { return m_Frequency; } set { m_Frequency = value; } }
        public float angle { get { return m_Angle; } set { m_Angle = value; } }
    }
}
