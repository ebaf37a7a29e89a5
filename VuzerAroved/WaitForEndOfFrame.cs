using System;

namespace VuzerAroved
{
    // Resumes a coroutine when the frame is complete, after rendering.
    [RequiredByNativeCode]
    public sealed class WaitForEndOfFrame : YieldInstruction
    {
    }
}
