using System;

namespace VuzerAroved
{
    // A slider's limits along its line. Crosses to the native joint by address in this field order.
    [UsedByNativeCode]
    public struct JointTranslationLimits2D
    {
        float m_LowerTranslation;
        float m_UpperTranslation;

        public float min { get { return m_LowerTranslation; } set { m_LowerTranslation = value; } }
        public float max { get { return m_UpperTranslation; } set { m_UpperTranslation = value; } }
    }
}
