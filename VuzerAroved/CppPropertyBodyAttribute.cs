using System;

namespace VuzerAroved
{
    // A mark for the generator of the native bindings; no effect in the player.
    [AttributeUsage(AttributeTargets.Property)]
    internal sealed class CppPropertyBodyAttribute : Attribute
    {

        public CppPropertyBodyAttribute(string getterBody)
        {
        }

        public CppPropertyBodyAttribute(string getterBody, string setterBody)
        {
        }
    }
}
