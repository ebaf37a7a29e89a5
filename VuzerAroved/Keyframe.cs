namespace VuzerAroved
{
    // One key of an animation curve: 16 bytes in the native key's layout (time, value, in and
    // out slope), so key arrays cross to native code as plain blocks. No tangent mode is
    // stored: tangentMode reads 0 and ignores what it is given.
    [UsedByNativeCode]
    public struct Keyframe
    {
        float m_Time;
        float m_Value;
        float m_InTangent;
        float m_OutTangent;

        public Keyframe(float time, float value)
        {
            m_Time = time;
            m_Value = value;
            m_InTangent = 0f;
            m_OutTangent = 0f;
        }

        public Keyframe(float time, float value, float inTangent, float outTangent)
        {
            m_Time = time;
            m_Value = value;
            m_InTangent = inTangent;
            m_OutTangent = outTangent;
        }

        public float time
        {
            get { return m_Time; }
            set { m_Time = value; }
        }

        public float value
        {
            get { return m_Value; }
            set { m_Value = value; }
        }

        public float inTangent
        {
            get { return m_InTangent; }
            set { m_InTangent = value; }
        }

        public float outTangent
        {
            get { return m_OutTangent; }
            set { m_OutTangent = value; }
        }

        public int tangentMode
        {
            get { return 0; }
            set { }
        }
    }
}
