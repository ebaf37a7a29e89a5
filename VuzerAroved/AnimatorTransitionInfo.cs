using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // The transition of one animator layer as native code fills it (24 bytes, this field order).
    [RequiredByNativeCode]
    [UsedByNativeCode]
    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorTransitionInfo
    {
        int m_FullPath;
        int m_UserName;
        int m_Name;
        float m_NormalizedTime;
        bool m_AnyState;
        int m_TransitionType;

        public int fullPathHash { get { return m_FullPath; } }
        public int nameHash { get { return m_Name; } }
        public int userNameHash { get { return m_UserName; } }
        public float normalizedTime { get { return m_NormalizedTime; } }
        public bool anyState { get { return m_AnyState; } }
        public bool entry { get { return (m_TransitionType & 2) != 0; } }
        public bool exit { get { return (m_TransitionType & 4) != 0; } }

        public bool IsName(string name) { return Animator.StringToHash(name) == m_Name || Animator.StringToHash(name) == m_FullPath; }
        public bool IsUserName(string name) { return Animator.StringToHash(name) == m_UserName; }
    }
}
