using System.Runtime.CompilerServices;

namespace DerudTests.Missing
{
    public static class HalfBound
    {
        // Registered by the test program.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Bound();

        // Deliberately never registered: the self-check must name it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NotRegistered(int value, string text);
    }
}
