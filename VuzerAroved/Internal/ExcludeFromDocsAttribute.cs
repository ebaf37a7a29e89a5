using System;

namespace VuzerAroved.Internal
{
    // An overload that the documentation leaves out; no effect at run time.
    [AttributeUsage(AttributeTargets.Method | AttributeTargets.Constructor | AttributeTargets.Property)]
    public class ExcludeFromDocsAttribute : Attribute
    {
    }
}
