using System;

namespace VuzerAroved.Serialization
{
    // Reads a field stored under an earlier name.
    [AttributeUsage(AttributeTargets.Field, AllowMultiple = true, Inherited = false)]
    [RequiredByNativeCode]
    public class FormerlySerializedAsAttribute : Attribute
    {
        string m_oldName;

        public FormerlySerializedAsAttribute(string oldName)
        {
            m_oldName = oldName;
        }

        public string oldName
        {
            get { return m_oldName; }
        }
    }
}
