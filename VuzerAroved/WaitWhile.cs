using System;

namespace VuzerAroved
{
    // Waits while the predicate is true (asked on every step).
    public sealed class WaitWhile : CustomYieldInstruction
    {
        Func<bool> m_Predicate;

        public override bool keepWaiting
        {
            get { return m_Predicate(); }
        }

        public WaitWhile(Func<bool> predicate)
        {
            m_Predicate = predicate;
        }
    }
}
