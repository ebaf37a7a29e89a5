using System;

namespace VuzerAroved
{
    // A mark for the generator of the native bindings; no effect in the player.
    [AttributeUsage(AttributeTargets.Method | AttributeTargets.Property)]
    internal sealed class CppBodyAttribute : Attribute
    {

        public CppBodyAttribute(string body)
        {
        }
    }
}
