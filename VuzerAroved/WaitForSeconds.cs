using System;

namespace VuzerAroved
{
    // Suspends a coroutine for a number of seconds. The engine reads the seconds as the first
    // field after the object header.
    public sealed class WaitForSeconds : YieldInstruction
    {
        internal float m_Seconds;

        public WaitForSeconds(float seconds)
        {
            m_Seconds = seconds;
        }
    }
}
