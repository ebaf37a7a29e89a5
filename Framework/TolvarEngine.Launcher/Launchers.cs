using System;
using System.Collections;
using System.Collections.Generic;
using TolvarEngine.Extension;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngine
{
    // A component whose set-up ends some frames after its object was instantiated.
    public interface IDelayedAction
    {
        bool IsDone { get; }
        bool HasFailed { get; }
    }

    // Instantiates a list of objects one after another, waiting for each one's delayed actions.
    // Statics exist once per closed type. Main thread only.
    public abstract class AbstractLauncher<T> : DerudBehaviour
    {
        public List<T> objectsToLoad = new List<T>();
        public bool loadOnAwake = true;
        public bool parentToLauncher = true;
        public bool dontDestroyOnLoad;
        public bool waitOneFrame;
        int loadedCount;

        public static event Action<AbstractLauncher<T>> OnLaunched;
        public static ILogger MyDebug { get; set; }

        protected abstract void Init();
        public abstract void StartLoading();

        protected virtual void Awake()
        {
            Init();
            if (parentToLauncher && dontDestroyOnLoad && ApplicationInfo.isPlaying)
                DontDestroyOnLoad(gameObject);
            if (loadOnAwake)
                StartLoading();
        }

        public int CountObjectLoading { get { return objectsToLoad.IsNotNullExt() ? objectsToLoad.Count : 0; } }
        public int ProgressionLoading { get { return loadedCount; } }

        // An entry that gives no object is skipped with an error naming it.
        public virtual IEnumerator Load(List<VuzerAroved.Object> objects)
        {
            if (objects != null && objects.Count > 0)
            {
                loadedCount = 0;
                foreach (VuzerAroved.Object source in objects)
                {
                    if (source == null)
                    {
                        MyDebug.Error(LauncherTexts.NoObject, this);
                        continue;
                    }
                    GameObject instance = InstantiateObject(source);
                    IDelayedAction[] actions = instance != null ? instance.GetComponents<IDelayedAction>() : new IDelayedAction[0];
                    if (actions.Length > 0)
                    {
                        foreach (IDelayedAction action in actions)
                        {
                            while (!action.IsDone && !action.HasFailed)
                                yield return null;
                            if (action.HasFailed)
                                MyDebug.Log(string.Format(LauncherTexts.ActionFailed, instance.name), this);
                        }
                    }
                    else if (waitOneFrame)
                    {
                        yield return null;
                    }
                    loadedCount++;
                }
            }
            Action<AbstractLauncher<T>> handlers = OnLaunched;
            if (handlers != null)
                handlers(this);
        }

        public virtual GameObject InstantiateObject(VuzerAroved.Object source)
        {
            GameObject copy = Instantiate(source) as GameObject;
            if (copy == null)
                return null;
            if (parentToLauncher)
            {
                copy.transform.ChangeParentExt(transform, true);
                return copy;
            }
            if (dontDestroyOnLoad && ApplicationInfo.isPlaying)
                DontDestroyOnLoad(copy);
            return copy;
        }
    }

    // Launches prefabs named by references: loads them together, instantiates them in order,
    // releases them, and removes its own component.
    public class RDataLauncher : AbstractLauncher<RData>
    {
        protected override void Init() { MyDebug = new LoggerNimbalt(typeof(RDataLauncher).FullName); }

        public override void StartLoading() { StartCoroutine(LoadRdatas(objectsToLoad)); }

        public override GameObject InstantiateObject(VuzerAroved.Object source)
        {
            MyDebug.Info(string.Format(LauncherTexts.Instantiating, source.name), this);
            GameObject copy = base.InstantiateObject(source);
            MyDebug.Info(string.Format(LauncherTexts.Instantiated, source.name), this);
            return copy;
        }

        IEnumerator LoadRdatas(List<RData> references)
        {
            if (references == null || references.Count == 0)
            {
                Destroy(this);
                yield break;
            }
            List<Coroutine> handles = new List<Coroutine>(references.Count);
            foreach (RData reference in references)
            {
                Coroutine handle = reference != null ? reference.Load() : null;
                if (handle != null)
                    handles.Add(handle);
            }
            yield return MultiRoutine.StartCoroutines(this, handles.ToArray());
            List<VuzerAroved.Object> loaded = new List<VuzerAroved.Object>(references.Count);
            foreach (RData reference in references)
            {
                VuzerAroved.Object target = reference != null ? reference.target : null;
                if (target == null)
                    MyDebug.Error(string.Format(LauncherTexts.EntryGaveNothing, reference), this);
                else
                    loaded.Add(target);
            }
            yield return StartCoroutine(Load(loaded));
            foreach (RData reference in references)
            {
                if (reference != null)
                    reference.Dispose();
            }
            Destroy(this);
        }
    }

    public static class LauncherTexts
    {
        // {0}: the object's name.
        public const string Instantiating = "Launcher: instantiating {0}.";
        public const string Instantiated = "Launcher: {0} instantiated.";
        public const string ActionFailed = "Launcher: a delayed action of {0} failed.";
        // {0}: the reference.
        public const string EntryGaveNothing = "Launcher: {0} gave no object; the entry is skipped.";
        public const string NoObject = "Launcher: an entry gave no object; it is skipped.";
    }
}
