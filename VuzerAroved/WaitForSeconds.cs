using System;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // Suspends a coroutine for a number of seconds of frame time (at least until the next
    // frame). The engine reads the seconds as the first field after the object header.
    [StructLayout(LayoutKind.Sequential)]
    [RequiredByNativeCode]
    public sealed class WaitForSeconds : YieldInstruction
    {
        internal float m_Seconds;

        public WaitForSeconds(float seconds)
        {
            m_Seconds = seconds;
        }
    }
}
