using System;

namespace VuzerAroved
{
    // The base of what a coroutine can yield and the engine recognises by class.
    public class YieldInstruction
    {
    }
}
