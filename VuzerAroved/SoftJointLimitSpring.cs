namespace VuzerAroved
{
    // The spring that makes a limit soft; two 32-bit fields in a fixed order.
    [UsedByNativeCode]
    public struct SoftJointLimitSpring
    {
        private float m_Spring;
        private float m_Damper;

        public float spring { get { return m_Spring; } set { m_Spring = value; } }

        public float damper { get { return m_Damper; } set { m_Damper = value; } }
    }
}
