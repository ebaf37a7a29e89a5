using System;

namespace VuzerAroved
{
    // A method offered in the editor's context menu of the component; unread by the player.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = true)]
    public sealed class ContextMenu : Attribute
    {
        readonly string m_ItemName;

        public ContextMenu(string itemName)
        {
            m_ItemName = itemName;
        }

        public string menuItem
        {
            get { return m_ItemName; }
        }
    }
}
