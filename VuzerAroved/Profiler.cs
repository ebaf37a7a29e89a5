using System;
using System.Diagnostics;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The profiler's script face. This player has no profiler: samples are dropped, the setters
    // log an error, the sizes are 0 and only the memory manager's totals are real.
    public sealed class Profiler
    {
        public static extern bool supported
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string logFile
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool enableBinaryLog
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Declared again on Caching: each class binds its own native calls, and the API gives the
        // classes no common base for these members.
        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [Conditional("ENABLE_PROFILER")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddFramesFromFile(string file);

        [Conditional("ENABLE_PROFILER")]
        public static void BeginSample(string name)
        {
            BeginSampleOnly(name);
        }

        [Conditional("ENABLE_PROFILER")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginSample(string name, Object targetObject);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void BeginSampleOnly(string name);

        [Conditional("ENABLE_PROFILER")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndSample();

        public static extern int maxNumberOfSamplesPerFrame
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern uint usedHeapSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetRuntimeMemorySize(Object o);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetMonoHeapSize();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetMonoUsedSize();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetTotalAllocatedMemory();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetTotalUnusedReservedMemory();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetTotalReservedMemory();
    }
}
