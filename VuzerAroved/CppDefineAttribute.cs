using System;

namespace VuzerAroved
{
    // A mark for the generator of the native bindings; no effect in the player.
    [AttributeUsage(AttributeTargets.Method | AttributeTargets.Property | AttributeTargets.Class)]
    internal sealed class CppDefineAttribute : Attribute
    {

        public CppDefineAttribute(string define)
        {
        }
    }
}
