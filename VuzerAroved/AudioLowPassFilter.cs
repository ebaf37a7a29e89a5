using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The script side of a low-pass filter: the cutoff is kept as the first key of the level curve
    // over distance, so it reads back within 10 to 22000 Hz; the curve reads as a copy and refuses a
    // curve without keys. Every property is one internal call; a destroyed component raises
    // NullReferenceException from the native side. Main thread.
    public sealed class AudioLowPassFilter : Behaviour
    {
        public extern float cutoffFrequency
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern AnimationCurve customCutoffCurve
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float lowpassResonanceQ
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
