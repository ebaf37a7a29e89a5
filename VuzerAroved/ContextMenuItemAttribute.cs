using System;

namespace VuzerAroved
{
    // A context menu entry on a field that calls the named method; unread by the player.
    [AttributeUsage(AttributeTargets.Field, AllowMultiple = true)]
    public sealed class ContextMenuItemAttribute : PropertyAttribute
    {
        public readonly string name;
        public readonly string function;

        public ContextMenuItemAttribute(string name, string function)
        {
            this.name = name;
            this.function = function;
        }
    }
}
