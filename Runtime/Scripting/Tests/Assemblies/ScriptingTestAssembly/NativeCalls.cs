using System;
using System.Runtime.CompilerServices;
using System.Threading;

namespace DerudTests
{
    // Extern methods whose native bodies the test program registers (every one of them).
    public static class NativeCalls
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NativeAdd(int a, int b);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NativeEmpty();

        // NativeAdd's body registered without the runtime's GC-safe switch.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NativeRawAdd(int a, int b);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void NativeRaise(int kind, string message);

        // NativeRaise's body registered without the runtime's GC-safe switch.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void NativeRawRaise(int kind, string message);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string NativeEchoUtf8(string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void NativeLog(string message, int mode);

        [MethodImpl(MethodImplOptions.NoInlining)]
        public static void LogFromScript(string message, int mode) { NativeLog(message, mode); }

        public static int CallNativeAdd(int a, int b) { return NativeAdd(a, b); }

        static volatile bool s_CollectorDone;

        // Raw calls in a loop while another thread runs `collections` full collections, until
        // it has: the calls made, or -1 if one answered wrong. Returns only if each collection
        // could stop this thread between two calls.
        public static long CallRawAddWhileCollecting(int collections)
        {
            s_CollectorDone = false;
            Thread collector = new Thread(() =>
            {
                for (int i = 0; i < collections; ++i)
                    GC.Collect();
                s_CollectorDone = true;
            });
            collector.Start();
            long calls = 0;
            bool wrong = false;
            do
            {
                int a = (int)(calls & 0xffff);
                wrong |= NativeRawAdd(a, 7) != a + 7;
                ++calls;
            } while (!s_CollectorDone);
            collector.Join();
            return wrong ? -1 : calls;
        }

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

        // The same for the body called without the GC-safe switch.
        public static string CatchRaisedRaw(int kind, string message)
        {
            try
            {
                NativeRawRaise(kind, message);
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
