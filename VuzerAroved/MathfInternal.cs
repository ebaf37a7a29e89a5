using System;
using System.Threading;

namespace VuzerAroved
{
    // The smallest floats, from which Mathf chooses its tolerance. Set once by the class
    // initialiser, which runs before Mathf's (Mathf reads them there); each store is fenced so a
    // thread that sees the class initialised sees the values.
    public struct MathfInternal
    {
        public static readonly float FloatMinNormal;
        public static readonly float FloatMinDenormal;
        public static readonly bool IsFlushToZeroEnabled;

        static MathfInternal()
        {
            FloatMinNormal = 1.17549435E-38f;   // 0x00800000, the smallest normal float
            Thread.MemoryBarrier();
            FloatMinDenormal = 1.40129846E-45f; // 0x00000001, the smallest subnormal float
            Thread.MemoryBarrier();
            IsFlushToZeroEnabled = true;
            Thread.MemoryBarrier();
        }
    }
}
