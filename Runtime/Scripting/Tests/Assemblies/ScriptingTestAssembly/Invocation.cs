using System;
using System.Runtime.CompilerServices;

namespace DerudTests
{
    public class Invocation
    {
        public static int Calls;
        public int Counter;

        public static void Empty() { }

        // The shape of the stack-trace utility's exception reader, giving no message.
        public static void ExtractWithoutMessage(object exception, out string message, out string stackTrace)
        {
            message = null;
            stackTrace = "Probe.Frame:Run ()";
        }
        public static void Count() { ++Calls; }
        public static int Add(int a, int b) { return a + b; }
        public static bool IsPositive(int value) { return value > 0; }
        public static float Half(float value) { return value * 0.5f; }
        public static long HighWord(long value) { return value >> 32; }
        public static long LowWord(long value) { return value & 0xffffffffL; }
        public static string Concat(string a, string b) { return a + b; }
        public static int EnumValue(Colour colour) { return (int)colour; }
        public static long PointerValue(IntPtr pointer) { return pointer.ToInt64(); }
        public static int SumPair(ref Pair pair) { pair.First += 1; return pair.First + pair.Second; }
        public static string Name() { return "not a number"; }
        public static object BoxedInt() { return 17; }
        public static bool BoolFlag(bool flag) { return !flag; }

        public static int Ten(int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9)
        {
            return a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4 + 6 * a5 + 7 * a6 + 8 * a7 + 9 * a8 + 10 * a9;
        }

        public int Increment(int by) { Counter += by; return Counter; }
        public virtual string Kind() { return "invocation"; }

        [MethodImpl(MethodImplOptions.NoInlining)]
        public static void Throw(string message)
        {
            ThrowDeeper(message);
        }

        // Kept out of line: the JIT inlines small methods, and an inlined frame is missing from
        // the stack trace.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static void ThrowDeeper(string message)
        {
            throw new ArgumentException(message);
        }

        public static bool ThrowBool() { throw new InvalidOperationException("no bool for you"); }
        public static int ThrowInt() { throw new InvalidOperationException("no int for you"); }

        public static int ThrowInner()
        {
            try
            {
                throw new FormatException("inner problem");
            }
            catch (Exception e)
            {
                throw new InvalidOperationException("outer problem", e);
            }
        }

        public static string CurrentStack()
        {
            return VuzerAroved.StackTraceUtility.ExtractStackTrace();
        }
    }

    public class SpecialInvocation : Invocation
    {
        public override string Kind() { return "special"; }
    }
}
