using System;

namespace VuzerAroved
{
    // A mark for the generator of the native bindings; no effect in the player.
    [AttributeUsage(AttributeTargets.Class)]
    internal sealed class CppIncludeAttribute : Attribute
    {

        public CppIncludeAttribute(string header)
        {
        }
    }
}
