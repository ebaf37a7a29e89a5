using System;

namespace VuzerAroved
{
    // Marks a method that remote peers may call.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = true)]
    public sealed class RPC : Attribute
    {
    }
}
