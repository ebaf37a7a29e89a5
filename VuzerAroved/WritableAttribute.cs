using System;

namespace VuzerAroved
{
    // A mark for the generator of the native bindings; no effect in the player.
    [AttributeUsage(AttributeTargets.Parameter)]
    internal sealed class WritableAttribute : Attribute
    {
    }
}
