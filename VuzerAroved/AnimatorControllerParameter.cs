using System;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One parameter of a controller; native code makes these for the animator's parameter list
    // and writes the five fields in this order.
    [UsedByNativeCode]
    [StructLayout(LayoutKind.Sequential)]
    public class AnimatorControllerParameter
    {
        internal string m_Name = "";
        internal AnimatorControllerParameterType m_Type;
        internal float m_DefaultFloat;
        internal int m_DefaultInt;
        internal bool m_DefaultBool;

        public string name { get { return m_Name; } }
        public int nameHash { get { return Animator.StringToHash(m_Name); } }
        public AnimatorControllerParameterType type { get { return m_Type; } set { m_Type = value; } }
        public float defaultFloat { get { return m_DefaultFloat; } set { m_DefaultFloat = value; } }
        public int defaultInt { get { return m_DefaultInt; } set { m_DefaultInt = value; } }
        public bool defaultBool { get { return m_DefaultBool; } set { m_DefaultBool = value; } }

        // Only an object of exactly this class with equal fields; float defaults compare as
        // floats, so two NaN defaults differ.
        public override bool Equals(object o)
        {
            AnimatorControllerParameter other = o as AnimatorControllerParameter;
            return other != null && GetType() == typeof(AnimatorControllerParameter) && other.GetType() == typeof(AnimatorControllerParameter)
                && m_Name == other.m_Name && m_Type == other.m_Type && m_DefaultFloat == other.m_DefaultFloat
                && m_DefaultInt == other.m_DefaultInt && m_DefaultBool == other.m_DefaultBool;
        }

        // Element index of a parameter list read once: the lookup of Animator.GetParameter and
        // AnimatorControllerPlayable.GetParameter.
        internal static AnimatorControllerParameter At(AnimatorControllerParameter[] list, int index)
        {
            if (list == null)
                throw new NullReferenceException();
            if (index < 0 || index >= list.Length)
                throw new IndexOutOfRangeException("Index must be between 0 and " + list.Length);
            return list[index];
        }

        public override int GetHashCode()
        {
            return name.GetHashCode();
        }
    }
}
