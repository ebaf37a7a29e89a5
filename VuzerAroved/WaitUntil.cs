using System;

namespace VuzerAroved
{
    // Waits until the predicate is true (asked on every step).
    public sealed class WaitUntil : CustomYieldInstruction
    {
        Func<bool> m_Predicate;

        public override bool keepWaiting
        {
            get { return !m_Predicate(); }
        }

        public WaitUntil(Func<bool> predicate)
        {
            m_Predicate = predicate;
        }
    }
}
