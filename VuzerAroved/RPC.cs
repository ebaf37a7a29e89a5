using System;

namespace VuzerAroved
{
    // Marks a method that remote peers may call.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = true)]
    [RequiredByNativeCode]
    public sealed class RPC : Attribute
    {
    }
}
