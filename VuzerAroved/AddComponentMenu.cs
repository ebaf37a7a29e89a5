using System;

namespace VuzerAroved
{
    // Where a component class appears in the editor's component menu; unread by the player.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = false)]
    public sealed class AddComponentMenu : Attribute
    {
        string m_AddComponentMenu;
        int m_Ordering;

        public AddComponentMenu(string menuName)
        {
            m_AddComponentMenu = menuName;
            m_Ordering = 0;
        }

        public AddComponentMenu(string menuName, int order)
        {
            m_AddComponentMenu = menuName;
            m_Ordering = order;
        }

        public string componentMenu
        {
            get { return m_AddComponentMenu; }
        }

        public int componentOrder
        {
            get { return m_Ordering; }
        }
    }
}
