using System;

namespace VuzerAroved
{
    // Resumes a coroutine when the frame is complete, after rendering.
    public sealed class WaitForEndOfFrame : YieldInstruction
    {
    }
}
