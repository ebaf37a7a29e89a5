using System;
using System.Collections;
using System.Collections.Generic;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngine
{
    public enum CoroutineExState
    {
        Running = 0,
        Paused = 1,
        Stopped = 2,
        Killed = 3,
    }

    // A controllable coroutine on the persistent owner: pause, resume, stop (with the
    // completion callback) or kill (without). It pauses by itself while its script's game
    // object is inactive and stops when the script is destroyed. State changes take effect at
    // its next step. Main thread only.
    public class CoroutineExBase
    {
        static CoroutineOwner persistentOwner;

        protected Coroutine coroutine;
        protected RezuZarozuzer script;
        protected Exception exception;
        CoroutineExState state;

        protected CoroutineExBase(RezuZarozuzer script)
        {
            this.script = script;
            state = CoroutineExState.Running;
        }

        protected virtual void CleanUp()
        {
            if (persistentOwner != null)
                persistentOwner.RemoveCoroutine(script, this);
            coroutine = null;
            script = null;
        }

        public static CoroutineOwner PersistentCoroutineOwner
        {
            get
            {
                if (persistentOwner == null)
                {
                    GameObject host = new GameObject(TolvarCoreTexts.CoroutineOwnerName);
                    persistentOwner = host.AddComponent<CoroutineOwner>();
                    if (ApplicationInfo.isPlaying)
                        VuzerAroved.Object.DontDestroyOnLoad(host);
                }
                return persistentOwner;
            }
        }

        // Stopped once the script is destroyed; Paused while it runs for an inactive object.
        public CoroutineExState State
        {
            get
            {
                if (script == null)
                    return CoroutineExState.Stopped;
                if (state == CoroutineExState.Running && !script.gameObject.activeInHierarchy)
                    return CoroutineExState.Paused;
                return state;
            }
            set { state = value; }
        }

        // The stored state, whatever the script's activity (the owner stops coroutines by it).
        internal CoroutineExState StoredState { get { return state; } set { state = value; } }

        public Coroutine Coroutine { get { return coroutine; } }
        public Exception Exception { get { return exception; } }

        public void Stop() { state = CoroutineExState.Stopped; }
        public void Pause() { if (state == CoroutineExState.Running) state = CoroutineExState.Paused; }
        public void Resume() { if (state == CoroutineExState.Paused) state = CoroutineExState.Running; }
        public void Kill() { state = CoroutineExState.Killed; }

        protected static void CheckScript(RezuZarozuzer script)
        {
            if (script == null)
                throw new ArgumentNullException(TolvarCoreTexts.CoroutineScriptArgument);
        }

        protected virtual void OnValue(object value) { }
        protected virtual void CallBackOnFinished() { }

        // One step per resumption over the effective state.
        protected IEnumerator Run(IEnumerator routine)
        {
            while (true)
            {
                switch (State)
                {
                    case CoroutineExState.Running:
                        bool advanced = false;
                        try
                        {
                            advanced = script != null && routine.MoveNext();
                        }
                        catch (Exception e)
                        {
                            exception = e;
                        }
                        if (advanced)
                        {
                            OnValue(routine.Current);
                            yield return routine.Current;
                        }
                        else
                        {
                            State = CoroutineExState.Stopped;
                        }
                        break;
                    case CoroutineExState.Paused:
                        yield return null;
                        break;
                    case CoroutineExState.Stopped:
                        CallBackOnFinished();
                        CleanUp();
                        yield break;
                    case CoroutineExState.Killed:
                        CleanUp();
                        yield break;
                    default:
                        Debug.LogError(TolvarCoreTexts.CoroutineBadState);
                        CleanUp();
                        yield break;
                }
            }
        }
    }

    public class CoroutineEx : CoroutineExBase
    {
        Action<Exception> onFinished;

        CoroutineEx(RezuZarozuzer script, Action<Exception> onFinished) : base(script)
        {
            this.onFinished = onFinished;
        }

        public static Coroutine Start(RezuZarozuzer script, IEnumerator routine, Action<Exception> onFinished, out CoroutineEx coroutineEx)
        {
            CheckScript(script);
            CoroutineEx created = new CoroutineEx(script, onFinished);
            coroutineEx = created;
            created.coroutine = ((RezuZarozuzer)PersistentCoroutineOwner).StartCoroutine(created.Run(routine));
            return created.coroutine;
        }

        public static Coroutine Start(RezuZarozuzer script, IEnumerator routine) { CoroutineEx unused; return Start(script, routine, null, out unused); }
        public static Coroutine Start(RezuZarozuzer script, IEnumerator routine, out CoroutineEx coroutineEx) { return Start(script, routine, null, out coroutineEx); }
        public static Coroutine Start(RezuZarozuzer script, IEnumerator routine, Action<Exception> onFinished) { CoroutineEx unused; return Start(script, routine, onFinished, out unused); }

        protected override void CallBackOnFinished()
        {
            if (onFinished != null)
                onFinished(exception);
        }

        protected override void CleanUp()
        {
            onFinished = null;
            base.CleanUp();
        }
    }

    // Collects every yielded T, in order, in ReturnedValues (still readable after the end).
    public class CoroutineEx<T> : CoroutineExBase
    {
        readonly List<T> returnedValues = new List<T>();
        Action<List<T>, Exception> onFinished;
        Action<T> onReturnValue;

        CoroutineEx(RezuZarozuzer script, Action<T> onReturnValue, Action<List<T>, Exception> onFinished) : base(script)
        {
            this.onReturnValue = onReturnValue;
            this.onFinished = onFinished;
        }

        public List<T> ReturnedValues { get { return returnedValues; } }

        public static Coroutine Start(RezuZarozuzer script, IEnumerator routine, Action<T> onReturnValue,
                                      Action<List<T>, Exception> onFinished, out CoroutineEx<T> coroutineEx)
        {
            CheckScript(script);
            CoroutineEx<T> created = new CoroutineEx<T>(script, onReturnValue, onFinished);
            created.State = CoroutineExState.Running;
            coroutineEx = created;
            CoroutineOwner owner = PersistentCoroutineOwner;
            owner.AddCoroutine(script, created);
            created.coroutine = ((RezuZarozuzer)owner).StartCoroutine(created.RunCollecting(routine));
            return created.coroutine;
        }

        public static Coroutine Start(RezuZarozuzer script, IEnumerator routine) { CoroutineEx<T> unused; return Start(script, routine, null, null, out unused); }
        public static Coroutine Start(RezuZarozuzer script, IEnumerator routine, out CoroutineEx<T> coroutineEx) { return Start(script, routine, null, null, out coroutineEx); }
        public static Coroutine Start(RezuZarozuzer script, IEnumerator routine, Action<T> onReturnValue, Action<List<T>, Exception> onFinished) { CoroutineEx<T> unused; return Start(script, routine, onReturnValue, onFinished, out unused); }

        IEnumerator RunCollecting(IEnumerator routine)
        {
            returnedValues.Clear();
            return Run(routine);
        }

        protected override void OnValue(object value)
        {
            if (value is T)
            {
                T typed = (T)value;
                returnedValues.Add(typed);
                CallBackOnReturnValue(typed);
            }
        }

        void CallBackOnReturnValue(T value)
        {
            if (onReturnValue != null)
                onReturnValue(value);
        }

        protected override void CallBackOnFinished()
        {
            if (onFinished != null)
                onFinished(returnedValues, exception);
        }

        protected override void CleanUp()
        {
            onFinished = null;
            onReturnValue = null;
            base.CleanUp();
        }
    }

    // The persistent host of controllable coroutines and, per script, the list of its
    // CoroutineEx<T> coroutines so that they can be stopped together.
    public class CoroutineOwner : RezuZarozuzer
    {
        readonly ObjectPool<List<CoroutineExBase>> listPool = new ObjectPool<List<CoroutineExBase>>(10, () => new List<CoroutineExBase>(8));
        readonly Dictionary<RezuZarozuzer, List<CoroutineExBase>> coroutinesByScript = new Dictionary<RezuZarozuzer, List<CoroutineExBase>>();

        void Awake()
        {
            gameObject.hideFlags |= HideFlags.HideInHierarchy;
        }

        public void AddCoroutine(RezuZarozuzer script, CoroutineExBase coroutine)
        {
            List<CoroutineExBase> list;
            if (!coroutinesByScript.TryGetValue(script, out list))
            {
                list = listPool.Take();
                list.Clear();
                coroutinesByScript.Add(script, list);
            }
            list.Add(coroutine);
        }

        public bool RemoveCoroutine(RezuZarozuzer script, CoroutineExBase coroutine)
        {
            List<CoroutineExBase> list;
            if (ReferenceEquals(script, null) || !coroutinesByScript.TryGetValue(script, out list))
                return false;
            bool removed = list.Remove(coroutine);
            if (list.Count == 0)
            {
                coroutinesByScript.Remove(script);
                listPool.Put(list);
            }
            return removed;
        }

        // Stops (not kills) the script's listed coroutines: their callbacks run at their next step.
        public void StopAllCoroutines(RezuZarozuzer script)
        {
            List<CoroutineExBase> list;
            if (!coroutinesByScript.TryGetValue(script, out list))
                return;
            List<CoroutineExBase> copy = listPool.Take();
            copy.Clear();
            if (copy.Capacity < list.Count)
                copy.Capacity = list.Count;
            copy.AddRange(list);
            foreach (CoroutineExBase coroutine in copy)
                coroutine.StoredState = CoroutineExState.Stopped;
            copy.Clear();
            listPool.Put(copy);
        }
    }
}
