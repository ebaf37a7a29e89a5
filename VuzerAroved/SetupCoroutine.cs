using System;
using System.Reflection;

namespace VuzerAroved
{
    // Called by the engine by name when an argument cannot be matched natively to the one
    // parameter of the method it invokes: the runtime's reflection converts it.
    sealed class SetupCoroutine
    {
        // InvokeMethod | Instance | Public | NonPublic, and the same with Static.
        const BindingFlags InstanceFlags = BindingFlags.InvokeMethod | BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;
        const BindingFlags StaticFlags = BindingFlags.InvokeMethod | BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

        [RequiredByNativeCode]
        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return behaviour.GetType().InvokeMember(name, InstanceFlags, null, behaviour, args, null, null, null);
        }

        public static object InvokeStatic(Type klass, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return klass.InvokeMember(name, StaticFlags, null, null, args, null, null, null);
        }
    }
}
