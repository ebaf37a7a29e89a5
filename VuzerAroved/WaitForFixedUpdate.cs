using System;

namespace VuzerAroved
{
    // Resumes a coroutine after the next fixed step.
    [RequiredByNativeCode]
    public sealed class WaitForFixedUpdate : YieldInstruction
    {
    }
}
