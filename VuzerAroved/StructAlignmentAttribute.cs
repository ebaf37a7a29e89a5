using System;

namespace VuzerAroved
{
    // The alignment a value type needs on the native side, for the generator of the native
    // bindings; no effect in the player.
    [AttributeUsage(AttributeTargets.Struct)]
    internal sealed class StructAlignmentAttribute : Attribute
    {
        public int Align;

        public StructAlignmentAttribute()
        {
            Align = 1;
        }
    }
}
