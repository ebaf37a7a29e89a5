using System;
using System.Collections;
using System.Collections.Generic;
using TolvarEngine.Extension;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngine
{
    public interface IPool
    {
        bool IsLoaded { get; }
        void Init(RData prefabRData, int startQuantity, IPoolOption option);
        void Init(GameObject prefab, int startQuantity, IPoolOption option);
        Coroutine Load();
        GameObject GetInstance(Transform parent);
        GameObject GetInstance(bool resetRotation, Transform parent);
        GameObject GetInstance(Vector3 position, Quaternion rotation, Transform parent);
        GameObject GetInstance(Vector3 position, Quaternion rotation, Vector3 scale, Transform parent);
        void ReleaseInstance(GameObject instance);
        bool IsOwner(GameObject instance);
        void Clear();
        bool HasSameOption(IPoolOption option);
        void RetreiveAllInstances();
    }

    // A pool of clones of one prefab on a game object of its own: pre-allocated over frames,
    // handed out re-parented, placed and activated, taken back parked under the pool. The
    // strategies decide storage. Main thread only.
    [AddComponentMenu("")]
    public abstract class PoolSkeleton : RezuZarozuzer, IPool
    {
        bool isInitialized;
        PoolSkeletonOption poolOption;
        GameObject prefab;
        RData prefabRData;
        bool isLoaded;
        int startQuantity;
        DefaultLogWrapper logger;

        public bool IsInitialized { get { return isInitialized; } }
        public PoolSkeletonOption PoolOption { get { return poolOption; } }
        public GameObject Prefab { get { return prefab; } }
        public RData PrefabRData { get { return prefabRData; } }
        public bool IsLoaded { get { return isLoaded; } }
        public int StartQuantity { get { return startQuantity; } }
        protected PoolSkeletonOption Option { get { return poolOption; } }

        protected DefaultLogWrapper Logger
        {
            get { return logger ?? (logger = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(PoolSkeleton), string.Empty))); }
        }

        protected virtual void Awake() { logger = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(PoolSkeleton), string.Empty)); }

        public abstract bool IsOwner(GameObject instance);
        public abstract void RetreiveAllInstances();

        public virtual bool HasSameOption(IPoolOption option)
        {
            PoolSkeletonOption other = option as PoolSkeletonOption;
            return other != null && poolOption != null && poolOption.Equals(other);
        }

        protected abstract void ClearStorage();
        protected abstract void FinalizePoolStorageContainers();
        protected abstract void CreatePoolStorageContainers();

        protected virtual GameObject CreatePooledInstance(string instanceName)
        {
            GameObject clone = (GameObject)Instantiate(prefab);
            if (ApplicationInfo.isPlaying)
                DontDestroyOnLoad(clone);
            clone.name = instanceName;
            Park(clone);
            return clone;
        }

        protected abstract void UnStore(GameObject instance);
        protected abstract void Store(GameObject instance);
        protected abstract GameObject SelectInstance();
        protected abstract bool IsAvailable(GameObject instance);

        void CommonInit(int quantity, IPoolOption option)
        {
            if (isInitialized)
                throw new InvalidOperationException(PoolTexts.AlreadyInitialized);
            if (option == null)
                throw new ArgumentNullException("option", PoolTexts.NoOption);
            isLoaded = false;
            prefabRData = null;
            startQuantity = quantity;
            poolOption = option as PoolSkeletonOption;
            if (poolOption == null)
                throw new ArgumentException(PoolTexts.NotASkeletonOption + " (" + typeof(PoolSkeletonOption).FullName + ")", "option");
        }

        public void Init(RData reference, int quantity, IPoolOption option)
        {
            CommonInit(quantity, option);
            if (RData.IsNullOrEmpty(reference))
                throw new ArgumentException(PoolTexts.NoReference, "reference");
            prefabRData = reference;
            CreatePoolStorageContainers();
            isInitialized = true;
        }

        public void Init(GameObject prefabObject, int quantity, IPoolOption option)
        {
            CommonInit(quantity, option);
            if (prefabObject == null)
                throw new ArgumentNullException("prefabObject", PoolTexts.NoPrefab);
            prefab = prefabObject;
            CreatePoolStorageContainers();
            isInitialized = true;
        }

        public Coroutine Load()
        {
            if (!isInitialized)
                throw new InvalidOperationException(PoolTexts.NotInitialized);
            return StartCoroutine(LoadPrefab());
        }

        IEnumerator LoadPrefab()
        {
            if (isLoaded)
                yield break;
            if (prefabRData != null)
            {
                yield return prefabRData.Load();
                prefab = prefabRData.target as GameObject;
                prefabRData.Dispose();
            }
            if (prefab == null)
            {
                Logger.Warn(string.Format(PoolTexts.PrefabNotLoaded, GetType().Name, prefabRData));
                yield break;
            }
            int perFrame = poolOption.MaxInstantiatePerFrame;
            for (int i = 0; i < startQuantity; i++)
            {
                CreatePooledInstance(InstanceName(prefab.name, i));
                if ((i + 1) % perFrame == 0)
                    yield return null;
            }
            isLoaded = true;
        }

        internal static string InstanceName(string prefabName, int ordinal) { return string.Format(PoolTexts.InstanceName, prefabName, ordinal); }

        public GameObject GetInstance(Transform parent) { return GetInstance(Vector3.zero, Quaternion.identity, Vector3.zero, parent); }

        public GameObject GetInstance(bool resetRotation, Transform parent)
        {
            if (resetRotation)
                return GetInstance(parent);
            GameObject instance = SelectInstance();
            if (instance == null)
                return null;
            Activate(instance, Vector3.zero, instance.transform.rotation, instance.transform.localScale, parent);
            RaiseExit(instance);
            return instance;
        }

        public GameObject GetInstance(Vector3 position, Quaternion rotation, Transform parent) { return GetInstance(position, rotation, Vector3.zero, parent); }

        public GameObject GetInstance(Vector3 position, Quaternion rotation, Vector3 scale, Transform parent)
        {
            GameObject instance = SelectInstance();
            if (instance == null)
                return null;
            Activate(instance, position, rotation, scale, parent);
            RaiseExit(instance);
            return instance;
        }

        public void ReleaseInstance(GameObject instance)
        {
            if (!IsOwner(instance))
                throw new ArgumentException(PoolTexts.NotFromThisPool, "instance");
            if (IsAvailable(instance))
                throw new ArgumentException(PoolTexts.AlreadyInPool, "instance");
            RaiseEnter(instance);
            Park(instance);
        }

        public void Clear()
        {
            ClearStorage();
            prefab = null;
            prefabRData = null;
        }

        protected void OnDestroy()
        {
            FinalizePoolStorageContainers();
            poolOption = null;
            prefab = null;
            prefabRData = null;
        }

        // Exactly this order: scale kept across the re-parenting, activation, local placement, an
        // explicit scale (a zero scale keeps the instance's), then storage.
        void Activate(GameObject instance, Vector3 position, Quaternion rotation, Vector3 scale, Transform parent)
        {
            Transform t = instance.transform;
            Vector3 kept = t.localScale;
            t.ChangeParentExt(parent, true);
            t.localScale = kept;
            if (poolOption.DeactivateGameObject)
                instance.SetActive(true);
            t.localPosition = position;
            t.localRotation = rotation;
            if (scale != Vector3.zero)
                t.localScale = scale;
            UnStore(instance);
        }

        protected void Park(GameObject instance)
        {
            if (poolOption.DeactivateGameObject)
                instance.SetActive(false);
            Transform t = instance.transform;
            Vector3 kept = t.localScale;
            t.ChangeParentExt(transform, true);
            t.localScale = kept;
            if (poolOption.DeactivatedPosition.HasValue)
                t.position = poolOption.DeactivatedPosition.Value;
            Store(instance);
        }

        // Filled by the component query in place of a new array per raise. A raise inside a
        // handler (one that takes or returns an instance) finds it taken and uses a list of its own.
        static List<IPoolableObject> spareListeners;

        static List<IPoolableObject> ListenersOf(GameObject instance)
        {
            List<IPoolableObject> listeners = spareListeners ?? new List<IPoolableObject>();
            spareListeners = null;
            instance.GetComponents(listeners);
            return listeners;
        }

        static void PutBack(List<IPoolableObject> listeners)
        {
            listeners.Clear();
            spareListeners = listeners;
        }

        protected static void RaiseEnter(GameObject instance)
        {
            List<IPoolableObject> listeners = ListenersOf(instance);
            for (int i = 0; i < listeners.Count; i++)
                listeners[i].OnEnterPool();
            PutBack(listeners);
        }

        static void RaiseExit(GameObject instance)
        {
            List<IPoolableObject> listeners = ListenersOf(instance);
            for (int i = 0; i < listeners.Count; i++)
                listeners[i].OnExitPool();
            PutBack(listeners);
        }
    }
}
