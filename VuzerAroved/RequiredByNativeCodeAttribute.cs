using System;

namespace VuzerAroved
{
    // Marks a script member that the native side looks up and calls by name: renaming or
    // removing it breaks the engine. No effect at run time.
    [AttributeUsage(AttributeTargets.Assembly | AttributeTargets.Class | AttributeTargets.Struct | AttributeTargets.Enum | AttributeTargets.Constructor | AttributeTargets.Method | AttributeTargets.Property | AttributeTargets.Field | AttributeTargets.Event | AttributeTargets.Interface | AttributeTargets.Delegate, Inherited = false)]
    public class RequiredByNativeCodeAttribute : Attribute
    {
    }
}
