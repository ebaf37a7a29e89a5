using System;

namespace VuzerAroved
{
    // An inspector field whose value is applied when editing ends; unread by the player.
    [AttributeUsage(AttributeTargets.Field, AllowMultiple = false)]
    public sealed class DelayedAttribute : PropertyAttribute
    {
    }
}
