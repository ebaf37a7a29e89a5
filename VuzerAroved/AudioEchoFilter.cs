using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The script side of an echo filter: the delay is whole milliseconds (fractions cut, negative
    // values 0). Every property is one internal call; a destroyed component raises
    // NullReferenceException from the native side. Main thread.
    public sealed class AudioEchoFilter : Behaviour
    {
        public extern float delay
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float decayRatio
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float dryMix
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float wetMix
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
