using System;

namespace VuzerAroved
{
    // Empty room above a field in the inspector; unread by the player.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = true)]
    public class SpaceAttribute : PropertyAttribute
    {
        public readonly float height;

        public SpaceAttribute()
        {
            height = 8f;
        }

        public SpaceAttribute(float height)
        {
            this.height = height;
        }
    }
}
