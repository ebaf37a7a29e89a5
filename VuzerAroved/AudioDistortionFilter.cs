using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The script side of a distortion filter. Every property is one internal call; a destroyed
    // component raises NullReferenceException from the native side. Main thread.
    public sealed class AudioDistortionFilter : Behaviour
    {
        public extern float distortionLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
