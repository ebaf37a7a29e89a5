using System;

namespace VuzerAroved
{
    // Resumes a coroutine after the next fixed step.
    public sealed class WaitForFixedUpdate : YieldInstruction
    {
    }
}
