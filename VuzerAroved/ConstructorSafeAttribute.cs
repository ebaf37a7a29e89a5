using System;

namespace VuzerAroved
{
    // A mark for the generator of the native bindings; no effect in the player.
    [AttributeUsage(AttributeTargets.Method)]
    internal sealed class ConstructorSafeAttribute : Attribute
    {
    }
}
