using System;
using System.Collections;

namespace VuzerAroved
{
    // A wait defined by script code: the engine steps it as a nested coroutine until keepWaiting
    // is false.
    public abstract class CustomYieldInstruction : IEnumerator
    {
        public abstract bool keepWaiting { get; }

        public object Current
        {
            get { return null; }
        }

        public bool MoveNext()
        {
            return keepWaiting;
        }

        public void Reset()
        {
        }
    }
}
