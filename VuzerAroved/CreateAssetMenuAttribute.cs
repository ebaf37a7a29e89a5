using System;

namespace VuzerAroved
{
    // An entry of the editor's asset creation menu for a scriptable object class; unread by the
    // player.
    [AttributeUsage(AttributeTargets.Class, Inherited = false, AllowMultiple = false)]
    public sealed class CreateAssetMenuAttribute : Attribute
    {
        string m_MenuName;
        string m_FileName;
        int m_Order;

        public string menuName
        {
            get { return m_MenuName; }
            set { m_MenuName = value; }
        }

        public string fileName
        {
            get { return m_FileName; }
            set { m_FileName = value; }
        }

        public int order
        {
            get { return m_Order; }
            set { m_Order = value; }
        }
    }
}
