using System;

namespace VuzerAroved
{
    // Marks a method that remote peers may call through its object's network view.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = true)]
    [RequiredByNativeCode]
    [Obsolete("NetworkView RPC functions are deprecated. Refer to the new Multiplayer Networking system.")]
    public sealed class RPC : Attribute
    {
    }
}
