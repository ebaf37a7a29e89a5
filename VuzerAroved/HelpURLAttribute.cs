using System;

namespace VuzerAroved
{
    // The documentation page of a class; unread by the player.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = false)]
    public class HelpURLAttribute : Attribute
    {
        string m_Url;

        public HelpURLAttribute(string url)
        {
            m_Url = url;
        }

        public string URL
        {
            get { return m_Url; }
            set { m_Url = value; }
        }
    }
}
