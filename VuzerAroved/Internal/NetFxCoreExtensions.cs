using System;
using System.Reflection;

namespace VuzerAroved.Internal
{
    // The delegate helpers the script events use, in one place.
    public static class NetFxCoreExtensions
    {
        public static Delegate CreateDelegate(this MethodInfo self, Type delegateType, object target)
        {
            return Delegate.CreateDelegate(delegateType, target, self);
        }

        // A null delegate raises NullReferenceException.
        public static MethodInfo GetMethodInfo(this Delegate self)
        {
            return self.Method;
        }
    }
}
