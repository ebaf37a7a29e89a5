using System;
using System.Collections;
using System.Collections.Generic;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngine
{
    // Starts the application's managers: loads every manager prefab of the list at once, then
    // creates them in list order, one per frame, as its children (each wakes and runs its Init
    // before the next exists); one frame after the last it sets IsInit and raises
    // OnManagersLaunched once. Late listeners are never called: test IsInit first. An entry that
    // gives no object is skipped with an error naming it, so the launch always completes.
    // Main thread only; listeners may be added from any thread.
    [Obsolete("use class RDataLauncher")]
    public class ManagerLauncher : MonoSingleton<ManagerLauncher>
    {
        public List<RData> managers = new List<RData>();
        bool isInit;
        static Action onManagersLaunched;
        static ILogger logger;

        public bool IsInit { get { return isInit; } }

        public static event Action OnManagersLaunched
        {
            add { AtomicHandlers.Add(ref onManagersLaunched, value); }
            remove { AtomicHandlers.Remove(ref onManagersLaunched, value); }
        }

        protected override void Init()
        {
            if (logger == null)
                logger = new LoggerNimbalt(typeof(ManagerLauncher).ToString());
            if (ApplicationInfo.isPlaying)
                DontDestroyOnLoad(gameObject);
            StartCoroutine(LoadRequiredManager());
        }

        protected new void OnDestroy()
        {
            StopAllCoroutines();
            base.OnDestroy();
        }

        IEnumerator LoadRequiredManager()
        {
            List<Coroutine> handles = new List<Coroutine>();
            if (managers == null || managers.Count == 0)
            {
                yield return null;
            }
            else
            {
                foreach (RData reference in managers)
                {
                    Coroutine handle = reference != null ? reference.Load() : null;
                    if (handle != null)
                        handles.Add(handle);
                }
                yield return MultiRoutine.StartCoroutines(this, handles.ToArray());
                foreach (RData reference in managers)
                {
                    VuzerAroved.Object prefab = reference != null ? reference.target : null;
                    if (prefab == null)
                        logger.Error(string.Format(ManagerLauncherTexts.NoObject, reference), this);
                    else
                        InstantiateManager(prefab);
                    if (reference != null)
                        reference.Dispose();
                    yield return null;
                }
            }
            yield return null;
            isInit = true;
            Action handlers = onManagersLaunched;
            if (handlers != null)
                handlers();
        }

        // An object that is no game object makes no manager: its copy goes again and the entry
        // is reported as an error rather than as created.
        internal void InstantiateManager(VuzerAroved.Object prefab)
        {
            logger.Info(string.Format(ManagerLauncherTexts.Creating, prefab.name), this);
            VuzerAroved.Object copy = Instantiate(prefab);
            GameObject manager = copy as GameObject;
            if (manager == null)
            {
                if (copy != null)
                    Destroy(copy);
                logger.Error(string.Format(ManagerLauncherTexts.NotAGameObject, prefab.name), this);
                return;
            }
#pragma warning disable 618
            manager.transform.ChangeParent(transform, true);
#pragma warning restore 618
            logger.Info(string.Format(ManagerLauncherTexts.Created, prefab.name), this);
        }
    }

    public static class ManagerLauncherTexts
    {
        // {0}: the prefab's name.
        public const string Creating = "ManagerLauncher: creating {0}.";
        public const string Created = "ManagerLauncher: {0} created.";
        public const string NotAGameObject = "ManagerLauncher: {0} is not a game object; no manager is made of it.";
        // {0}: the reference.
        public const string NoObject = "ManagerLauncher: {0} gave no object; the entry is skipped.";
    }
}
