using System;
using System.Runtime.CompilerServices;

namespace DerudTests
{
    // Extern methods whose native bodies the test program registers (every one of them).
    public static class NativeCalls
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NativeAdd(int a, int b);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NativeEmpty();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void NativeRaise(int kind, string message);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string NativeEchoUtf8(string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void NativeLog(string message, int mode);

        [MethodImpl(MethodImplOptions.NoInlining)]
        public static void LogFromScript(string message, int mode) { NativeLog(message, mode); }

        public static int CallNativeAdd(int a, int b) { return NativeAdd(a, b); }

        public static void CallNativeEmptyTimes(int times)
        {
            for (int i = 0; i < times; ++i)
                NativeEmpty();
        }

        public static string EchoThroughNative(string text) { return NativeEchoUtf8(text); }

        // What native code raised, as "<exception class>: <message>", or "none".
        public static string CatchRaised(int kind, string message)
        {
            try
            {
                NativeRaise(kind, message);
                return "none";
            }
            catch (Exception e)
            {
                return e.GetType().FullName + ": " + e.Message;
            }
        }

        public static int MessageLength(int kind, string message)
        {
            try
            {
                NativeRaise(kind, message);
                return -1;
            }
            catch (Exception e)
            {
                return e.Message.Length;
            }
        }

        public class Nested
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            public static extern int NativeNested();

            public static int Call() { return NativeNested(); }
        }
    }
}
