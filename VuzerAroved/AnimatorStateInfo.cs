using System;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // The state of one animator layer as native code fills it (36 bytes, this field order).
    [RequiredByNativeCode]
    [UsedByNativeCode]
    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorStateInfo
    {
        int m_Name;
        int m_Path;
        int m_FullPath;
        float m_NormalizedTime;
        float m_Length;
        float m_Speed;
        float m_SpeedMultiplier;
        int m_Tag;
        int m_Loop;

        public int shortNameHash { get { return m_Name; } }
        [Obsolete("Use AnimatorStateInfo.fullPathHash instead.")]
        public int nameHash { get { return m_Path; } }
        public int fullPathHash { get { return m_FullPath; } }
        public float normalizedTime { get { return m_NormalizedTime; } }
        public float length { get { return m_Length; } }
        public float speed { get { return m_Speed; } }
        public float speedMultiplier { get { return m_SpeedMultiplier; } }
        public int tagHash { get { return m_Tag; } }
        public bool loop { get { return m_Loop != 0; } }

        // The name's hash against the full path, then the short name, then the path.
        public bool IsName(string name)
        {
            int hash = Animator.StringToHash(name);
            return hash == m_FullPath || hash == m_Name || hash == m_Path;
        }

        public bool IsTag(string tag) { return Animator.StringToHash(tag) == m_Tag; }
    }
}
