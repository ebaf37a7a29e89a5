using System;

namespace App
{
    // Raises an event or calls an optional callback; null does nothing.
    public static class FunctionUtil
    {
        public static void SafeInvoke(Action action)
        {
            if (action != null)
                action();
        }

        public static void SafeInvoke<T>(Action<T> action, T arg)
        {
            if (action != null)
                action(arg);
        }

        public static void SafeInvoke<T1, T2>(Action<T1, T2> action, T1 arg1, T2 arg2)
        {
            if (action != null)
                action(arg1, arg2);
        }

        public static void SafeInvoke<T1, T2, T3>(Action<T1, T2, T3> action, T1 arg1, T2 arg2, T3 arg3)
        {
            if (action != null)
                action(arg1, arg2, arg3);
        }
    }
}
