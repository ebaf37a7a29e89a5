using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The script side of a high-pass filter. Every property is one internal call; a destroyed
    // component raises NullReferenceException from the native side. Main thread.
    public sealed class AudioHighPassFilter : Behaviour
    {
        public extern float cutoffFrequency
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float highpassResonanceQ
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
