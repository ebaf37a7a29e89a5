using System;
using System.Collections;
using System.Collections.Generic;

namespace App
{
    // A coroutine that runs a routine and every routine it yields in one engine coroutine, so an
    // exception anywhere in them reaches `failed`. The engine ends a coroutine that throws and
    // never resumes the one waiting for it: a screen waiting for a report would wait forever.
    // Other yielded values (null, waits, the engine's coroutines) go to the engine as they are.
    public static class GuardedRoutine
    {
        public static IEnumerator Run(IEnumerator routine, Action<Exception> failed)
        {
            Stack<IEnumerator> running = new Stack<IEnumerator>();
            running.Push(routine);
            while (running.Count > 0)
            {
                IEnumerator top = running.Peek();
                bool more;
                try
                {
                    more = top.MoveNext();
                }
                catch (Exception e)
                {
                    FunctionUtil.SafeInvoke(failed, e);
                    yield break;
                }
                if (!more)
                {
                    running.Pop();
                    continue;
                }
                IEnumerator nested = top.Current as IEnumerator;
                if (nested != null)
                {
                    running.Push(nested);
                    continue;
                }
                yield return top.Current;
            }
        }
    }
}
