using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // The muscle limits of one human bone, in degrees. Native code reads the fields in this order;
    // useDefaultValues stays an int so that only an exact 1 keeps the kernel's defaults.
    [UsedByNativeCode]
    [StructLayout(LayoutKind.Sequential)]
    public struct HumanLimit
    {
        private Vector3 m_Min;
        private Vector3 m_Max;
        private Vector3 m_Center;
        private float m_AxisLength;
        private int m_UseDefaultValues;

        public bool useDefaultValues
        {
            get { return m_UseDefaultValues != 0; }
            set { m_UseDefaultValues = value ? 1 : 0; }
        }

        public Vector3 min { get { return m_Min; } set { m_Min = value; } }
        public Vector3 max { get { return m_Max; } set { m_Max = value; } }
        public Vector3 center { get { return m_Center; } set { m_Center = value; } }
        public float axisLength { get { return m_AxisLength; } set { m_AxisLength = value; } }
    }

    // Which transform (by name) plays which human bone (a HumanTrait.BoneName), and its limits.
    [RequiredByNativeCode]
    [UsedByNativeCode]
    [StructLayout(LayoutKind.Sequential)]
    public struct HumanBone
    {
        private string m_BoneName;
        private string m_HumanName;
        public HumanLimit limit;

        public string boneName { get { return m_BoneName; } set { m_BoneName = value; } }
        public string humanName { get { return m_HumanName; } set { m_HumanName = value; } }
    }

    // A transform of the skeleton (by name) with its reference local pose.
    [RequiredByNativeCode]
    [UsedByNativeCode]
    [StructLayout(LayoutKind.Sequential)]
    public struct SkeletonBone
    {
        public string name;
        public Vector3 position;
        public Quaternion rotation;
        public Vector3 scale;
        public int transformModified;
    }

    // What AvatarBuilder.BuildHumanAvatar needs besides the hierarchy: the bone mapping, the
    // reference pose and the body's tuning values. Null arrays count as empty.
    [UsedByNativeCode]
    [StructLayout(LayoutKind.Sequential)]
    public struct HumanDescription
    {
        public HumanBone[] human;
        public SkeletonBone[] skeleton;
        private float m_ArmTwist;
        private float m_ForeArmTwist;
        private float m_UpperLegTwist;
        private float m_LegTwist;
        private float m_ArmStretch;
        private float m_LegStretch;
        private float m_FeetSpacing;
        private bool m_HasTranslationDoF;

        public float upperArmTwist { get { return m_ArmTwist; } set { m_ArmTwist = value; } }
        public float lowerArmTwist { get { return m_ForeArmTwist; } set { m_ForeArmTwist = value; } }
        public float upperLegTwist { get { return m_UpperLegTwist; } set { m_UpperLegTwist = value; } }
        public float lowerLegTwist { get { return m_LegTwist; } set { m_LegTwist = value; } }
        public float armStretch { get { return m_ArmStretch; } set { m_ArmStretch = value; } }
        public float legStretch { get { return m_LegStretch; } set { m_LegStretch = value; } }
        public float feetSpacing { get { return m_FeetSpacing; } set { m_FeetSpacing = value; } }
        public bool hasTranslationDoF { get { return m_HasTranslationDoF; } set { m_HasTranslationDoF = value; } }
    }
}
