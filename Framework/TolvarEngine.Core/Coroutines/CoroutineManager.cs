using System;
using System.Collections;
using System.Collections.Generic;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngine
{
    // The hidden, persistent host of the framework's coroutines. A routine started here runs
    // whatever the activity of the component that started it and ends at its next step after
    // that component is destroyed. Main thread only.
    public class CoroutineManager : RezuZarozuzer
    {
        // Hidden, never saved, not editable, never unloaded.
        const HideFlags HostFlags = (HideFlags)61;

        static CoroutineManager instance;

        public static Coroutine StartCoroutine(RezuZarozuzer script, IEnumerator routine)
        {
            if (instance == null)
            {
                GameObject host = new GameObject(TolvarCoreTexts.CoroutineHostName);
                host.hideFlags = HostFlags;
                if (ApplicationInfo.isPlaying)
                    DontDestroyOnLoad(host);
                instance = host.AddComponent<CoroutineManager>();
            }
            return ((RezuZarozuzer)instance).StartCoroutine(Run(script, routine));
        }

        static IEnumerator Run(RezuZarozuzer script, IEnumerator routine)
        {
            while (script != null && routine.MoveNext())
                yield return routine.Current;
        }
    }

    public static class RezuZarozuzerExt
    {
        public static Coroutine StartCoroutineAdvanced(this RezuZarozuzer script, IEnumerator routine)
        {
            return CoroutineManager.StartCoroutine(script, routine);
        }

        public static Coroutine<T> StartCoroutine<T>(this RezuZarozuzer script, IEnumerator routine)
        {
            Coroutine<T> result = new Coroutine<T>();
            result.coroutine = script.StartCoroutineAdvanced(result.Wrap(routine));
            return result;
        }

        // A result coroutine the component hosts itself rather than the hidden host: stopping the
        // component's coroutines ends it with them.
        public static Coroutine<T> StartOwnCoroutine<T>(this RezuZarozuzer script, IEnumerator routine)
        {
            Coroutine<T> result = new Coroutine<T>();
            result.coroutine = script.StartCoroutine(result.Wrap(routine));
            return result;
        }
    }

    // A coroutine whose result is the last value of type T it yielded; an exception thrown
    // inside it is kept and thrown again by Value.
    public class Coroutine<T>
    {
        public Coroutine coroutine;
        public bool isDone;
        T value;
        Exception exception;

        public T Value
        {
            get
            {
                if (exception != null)
                    throw exception;
                return value;
            }
        }

        public Exception Exception { get { return exception; } }

        internal IEnumerator Wrap(IEnumerator routine)
        {
            while (true)
            {
                bool advanced = false;
                try
                {
                    advanced = routine.MoveNext();
                }
                catch (Exception e)
                {
                    exception = e;
                }
                if (exception != null || !advanced)
                {
                    isDone = true;
                    yield break;
                }
                object current = routine.Current;
                if (current is T)
                    value = (T)current;
                yield return current;
            }
        }
    }

    // Runs several routines, or waits for several running coroutines, and ends at the first
    // check after all of them have ended.
    public static class MultiRoutine
    {
        public static Coroutine StartCoroutines(RezuZarozuzer script, params IEnumerator[] routines)
        {
            return script.StartCoroutineAdvanced(WaitAll(script, routines));
        }

        public static Coroutine StartCoroutines(RezuZarozuzer script, params Coroutine[] coroutines)
        {
            return script.StartCoroutineAdvanced(WaitAll(script, coroutines));
        }

        static IEnumerator WaitAll(RezuZarozuzer script, IEnumerator[] routines)
        {
            List<int> pending = new List<int>(routines.Length);
            Action<int> done = hash => pending.Remove(hash);
            foreach (IEnumerator routine in routines)
            {
                if (routine == null)
                    throw new ArgumentNullException("routines");
                int hash = routine.GetHashCode();
                pending.Add(hash);
                script.StartCoroutineAdvanced(RunOne(script, hash, routine, done));
            }
            while (pending.Count > 0)
                yield return null;
        }

        static IEnumerator WaitAll(RezuZarozuzer script, Coroutine[] coroutines)
        {
            List<int> pending = new List<int>(coroutines.Length);
            Action<int> done = hash => pending.Remove(hash);
            foreach (Coroutine coroutine in coroutines)
            {
                if (coroutine == null)
                    continue;
                int hash = coroutine.GetHashCode();
                pending.Add(hash);
                script.StartCoroutineAdvanced(WaitOne(hash, coroutine, done));
            }
            while (pending.Count > 0)
                yield return null;
        }

        static IEnumerator RunOne(RezuZarozuzer script, int hash, IEnumerator routine, Action<int> done)
        {
            yield return script.StartCoroutineAdvanced(routine);
            done(hash);
        }

        static IEnumerator WaitOne(int hash, Coroutine coroutine, Action<int> done)
        {
            yield return coroutine;
            done(hash);
        }
    }
}
