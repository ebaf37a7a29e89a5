using System;
using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTests.JavaBridge
{
    // The Java host's own services (JavaHostCalls.cpp): reference counts and the benchmarks'
    // C++ anchors.
    public static class JavaHost
    {
        // Collects, runs the finalizers (which release wrappers' global references) and applies
        // the queued main-thread releases, then reads both counts: what is still live is held.
        public static int[] SettledCounts()
        {
            // The bridge's process-lifetime state first (the helper class, the java.lang.Class
            // wrapper), so that a count taken before a test's first call is the one after it.
            new AndroidJavaClass("java.lang.Object").Dispose();
            for (int round = 0; round < 2; ++round)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
            DrainReleases();
            return new int[] { LocalRefCount(), GlobalRefCount() };
        }

        // Live local references made by the bridge's bodies on the calling thread.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LocalRefCount();

        // Live global references made by the bridge's bodies, all threads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GlobalRefCount();

        // Calls of the raw DeleteLocalRef body on the calling thread.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int DeleteLocalRefCalls();

        // Applies the releases queued for the main thread (proxy handles given back by Java).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DrainReleases();

        // The bridge's extern methods that the host answers only under their bare name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string UnmatchedBridgeCalls();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int AnchorAddCalls(IntPtr helperClass, IntPtr methodLookup, IntPtr obj, IntPtr clazz, int count);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int AnchorIntArrayCall(IntPtr obj, IntPtr methodID, int length, bool freshPages);
    }
}
