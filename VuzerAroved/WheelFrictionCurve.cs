namespace VuzerAroved
{
    // The tyre friction curve of one direction of a wheel, interpreted by the physics scene. Five
    // 32-bit fields in a fixed order: native code reads and fills them by reference.
    [UsedByNativeCode]
    public struct WheelFrictionCurve
    {
        private float m_ExtremumSlip;
        private float m_ExtremumValue;
        private float m_AsymptoteSlip;
        private float m_AsymptoteValue;
        private float m_Stiffness;

        public float extremumSlip { get { return m_ExtremumSlip; } set { m_ExtremumSlip = value; } }

        public float extremumValue { get { return m_ExtremumValue; } set { m_ExtremumValue = value; } }

        public float asymptoteSlip { get { return m_AsymptoteSlip; } set { m_AsymptoteSlip = value; } }

        public float asymptoteValue { get { return m_AsymptoteValue; } set { m_AsymptoteValue = value; } }

        public float stiffness { get { return m_Stiffness; } set { m_Stiffness = value; } }
    }
}
