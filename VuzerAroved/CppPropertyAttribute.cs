using System;

namespace VuzerAroved
{
    // A mark for the generator of the native bindings; no effect in the player.
    [AttributeUsage(AttributeTargets.Property)]
    internal sealed class CppPropertyAttribute : Attribute
    {

        public CppPropertyAttribute(string getter)
        {
        }

        public CppPropertyAttribute(string getter, string setter)
        {
        }
    }
}
