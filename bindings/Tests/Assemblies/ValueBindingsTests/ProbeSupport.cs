using System;
using System.Reflection;

namespace DerudTests
{
    // Shared by the probes of this assembly: float-array conversions and exception texts.
    static class ProbeSupport
    {
        public static float B(bool b) { return b ? 1f : 0f; }

        // "<exception class>: <message>", or "none" when the action returns normally.
        public static string Catch(Action action)
        {
            try
            {
                action();
                return "none";
            }
            catch (TargetInvocationException e)
            {
                return e.InnerException.GetType().Name + ": " + e.InnerException.Message;
            }
            catch (Exception e)
            {
                return e.GetType().Name + ": " + e.Message;
            }
        }

        public static object Call(Type type, string method, object target, params object[] arguments)
        {
            BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Public | (target == null ? BindingFlags.Static : BindingFlags.Instance);
            return type.GetMethod(method, flags).Invoke(target, arguments);
        }

        public static IntPtr Pointer(object owner)
        {
            return (IntPtr)owner.GetType().GetField("m_Ptr", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(owner);
        }
    }
}
