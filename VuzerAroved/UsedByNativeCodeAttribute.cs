using System;

namespace VuzerAroved
{
    // Marks a script type whose layout or name the native side relies on (a value type read
    // in place). No effect at run time.
    [AttributeUsage(AttributeTargets.Class | AttributeTargets.Struct | AttributeTargets.Enum | AttributeTargets.Method | AttributeTargets.Field, Inherited = false)]
    public class UsedByNativeCodeAttribute : Attribute
    {
    }
}
