using System;

namespace VuzerAroved
{
    // The script API version an assembly was built against; unread by the player.
    [AttributeUsage(AttributeTargets.Assembly)]
    public class DerudAPICompatibilityVersionAttribute : Attribute
    {
        readonly string m_Version;

        public DerudAPICompatibilityVersionAttribute(string version)
        {
            m_Version = version;
        }

        public string version
        {
            get { return m_Version; }
        }
    }
}
