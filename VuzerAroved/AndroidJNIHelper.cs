using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The public face of the Java bridge's helpers.
    [RequiredByNativeCode]
    public sealed class AndroidJNIHelper
    {
        // Asks the native side to log the bridge's lookups; a player without Java keeps it off.
        public static extern bool debug
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
