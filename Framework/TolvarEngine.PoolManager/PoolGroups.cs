using System;
using System.Collections;
using System.Collections.Generic;
using System.Threading;
using TolvarEngine.Extension;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngine
{
    // A keyed set of pools, each on a child game object; loads them one after another and
    // forwards takes and returns. Main thread only.
    [AddComponentMenu("")]
    public class PoolGroup : RezuZarozuzer
    {
        DefaultLogWrapper logger;
        Action<PoolGroup> onLoaded;
        Dictionary<object, IPool> pools;
        bool isLoading;
        string groupName;

        public string Name { get { return groupName; } }
        public int PoolCount { get { return pools.Count; } }

        DefaultLogWrapper Logger
        {
            get { return logger ?? (logger = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(PoolGroup), string.Empty))); }
        }

        void Awake() { logger = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(PoolGroup), string.Empty)); }

        public void Init(string name)
        {
            groupName = name;
            onLoaded = null;
            pools = new Dictionary<object, IPool>();
        }

        public IPool AddPool(GameObject prefab, object key, int startQuantity, IPoolOption option)
        {
            if (prefab == null)
                throw new ArgumentNullException("prefab");
            IPool pool = CreatePool(key, ref option);
            if (pool != null)
                pool.Init(prefab, startQuantity, option);
            return pool;
        }

        public IPool AddPool(RData prefab, int startQuantity, IPoolOption option)
        {
            if (RData.IsNullOrEmpty(prefab))
                throw new ArgumentNullException("prefab");
            IPool pool = CreatePool(prefab, ref option);
            if (pool != null)
                pool.Init(prefab, startQuantity, option);
            return pool;
        }

        IPool CreatePool(object key, ref IPoolOption option)
        {
            if (key == null)
                throw new ArgumentNullException("key");
            if (option == null)
                option = EPoolType.DEFAULT.PoolOption;
            IPool existing;
            if (pools.TryGetValue(key, out existing))
            {
                if (!existing.HasSameOption(option))
                    throw new ArgumentException(string.Format(PoolTexts.KeyWithOtherOption, key), "key");
                Logger.Warn(string.Format(PoolTexts.KeyTaken, key), this);
                return null;
            }
            Type implementation = option.GetImplementationType();
            if (implementation == null || !typeof(RezuZarozuzer).IsAssignableFrom(implementation))
                throw new InvalidOperationException(string.Format(PoolTexts.NotAComponent, implementation));
            GameObject host = new GameObject(key.ToString());
            host.ChangeParentExt(gameObject.transform, true);
            IPool pool = (IPool)host.AddComponent(implementation);
            pools.Add(key, pool);
            return pool;
        }

        IPool Require(object key)
        {
            IPool pool;
            if (key == null || !pools.TryGetValue(key, out pool))
                throw new ArgumentException(string.Format(PoolTexts.NoPoolForKey, key), "key");
            return pool;
        }

        public void RemovePool(object key)
        {
            if (key == null)
                throw new ArgumentNullException("key");
            IPool pool = Require(key);
            pools.Remove(key);
            pool.Clear();
            Destroy(((Component)pool).gameObject);
        }

        public bool HasPool(object key) { return pools.ContainsKey(key); }
        public bool GetPool(object key, out IPool pool) { return pools.TryGetValue(key, out pool); }

        public GameObject GetInstance(object key, Transform parent) { return Require(key).GetInstance(Vector3.zero, Quaternion.identity, Vector3.zero, parent); }
        public GameObject GetInstance(object key, bool resetRotation, Transform parent) { return Require(key).GetInstance(resetRotation, parent); }
        public GameObject GetInstance(object key, Vector3 position, Quaternion rotation, Transform parent) { return Require(key).GetInstance(position, rotation, Vector3.zero, parent); }
        public GameObject GetInstance(object key, Vector3 position, Quaternion rotation, Vector3 scale, Transform parent) { return Require(key).GetInstance(position, rotation, scale, parent); }

        public void ReleaseInstance(GameObject instance)
        {
            foreach (IPool pool in pools.Values)
            {
                if (pool.IsOwner(instance))
                {
                    pool.ReleaseInstance(instance);
                    return;
                }
            }
        }

        public void ReleaseInstance(object key, GameObject instance) { Require(key).ReleaseInstance(instance); }

        public void Clear()
        {
            if (pools == null)
                return;
            foreach (IPool pool in pools.Values)
                pool.Clear();
        }

        public void RetreiveAllInstances()
        {
            foreach (IPool pool in pools.Values)
                pool.RetreiveAllInstances();
        }

        public void RetreiveAllInstances(object key) { Require(key).RetreiveAllInstances(); }

        public void RemoveAllPools()
        {
            foreach (IPool pool in pools.Values)
            {
                pool.Clear();
                Destroy(((Component)pool).gameObject);
            }
            pools.Clear();
        }

        public bool IsLoaded
        {
            get
            {
                foreach (IPool pool in pools.Values)
                {
                    if (!pool.IsLoaded)
                        return false;
                }
                return true;
            }
        }

        public Coroutine Load(Action<PoolGroup> callback)
        {
            if (isLoading)
                throw new Exception(PoolTexts.LoadRunning);
            if (IsLoaded)
            {
                if (callback != null)
                    callback(this);
                return null;
            }
            onLoaded = callback;
            isLoading = true;
            return StartCoroutine(LoadPools());
        }

        IEnumerator LoadPools()
        {
            foreach (IPool pool in new List<IPool>(pools.Values))
                yield return pool.Load();
            isLoading = false;
            Action<PoolGroup> callback = onLoaded;
            if (callback != null)
                callback(this);
        }

        void OnDestroy()
        {
            groupName = null;
            if (pools != null)
                pools.Clear();
            onLoaded = null;
            pools = null;
        }
    }

    // The groups of the program by name, each on a child game object of the manager.
    [TolvarManager]
    public class PoolManager : MonoSingleton<PoolManager>
    {
        static DefaultLogWrapper logger;
        Dictionary<string, PoolGroup> poolGroups;

        public static DefaultLogWrapper Logger
        {
            get { return logger ?? (logger = Debug.GetInternalLogger(typeof(PoolManager).Assembly, Debug.GenerateLoggerName(typeof(PoolManager), string.Empty))); }
        }

        protected override void Init()
        {
            if (ApplicationInfo.isPlaying)
                DontDestroyOnLoad(gameObject);
            poolGroups = new Dictionary<string, PoolGroup>();
        }

        protected new void OnDestroy()
        {
            poolGroups = null;
            base.OnDestroy();
        }

        public void CreateNewPoolGroup(string groupName)
        {
            if (string.IsNullOrEmpty(groupName))
            {
                Logger.Warn(string.Format(PoolTexts.GroupNameEmpty, GetType().Name));
                return;
            }
            if (poolGroups.ContainsKey(groupName))
            {
                Logger.Warn(string.Format(PoolTexts.GroupExists, GetType().Name, groupName));
                return;
            }
            GameObject host = new GameObject(groupName);
            host.ChangeParentExt(gameObject.transform, false);
            PoolGroup group = host.AddComponent<PoolGroup>();
            group.Init(groupName);
            poolGroups.Add(groupName, group);
        }

        // An empty name warns, then the look-up raises.
        public PoolGroup GetPoolGroup(string groupName)
        {
            if (groupName == null || !poolGroups.ContainsKey(groupName))
                CreateNewPoolGroup(groupName);
            return poolGroups[groupName];
        }

        public bool HasPoolGroup(string groupName) { return groupName != null && poolGroups.ContainsKey(groupName); }

        public void DestroyPoolGroup(string groupName)
        {
            if (string.IsNullOrEmpty(groupName))
            {
                Logger.Warn(string.Format(PoolTexts.GroupNameEmpty, GetType().Name));
                return;
            }
            PoolGroup group;
            if (!poolGroups.TryGetValue(groupName, out group))
            {
                Logger.Warn(string.Format(PoolTexts.GroupUnknown, GetType().Name, groupName));
                return;
            }
            // A group whose objects went already (destroyed with its scene) is only forgotten.
            if (group != null)
            {
                group.Clear();
                Destroy(group.gameObject);
            }
            poolGroups.Remove(groupName);
        }

        public void DestroyPoolGroup(PoolGroup group)
        {
            if (group == null)
            {
                Logger.Warn(string.Format(PoolTexts.GroupNameEmpty, GetType().Name));
                return;
            }
            DestroyPoolGroup(group.Name);
        }
    }

    // Marks a preset-name field for an editor drop-down; nothing at run time.
    public class PoolTypeAttribute : PropertyAttribute
    {
    }

    [Serializable]
    public class PoolInfo
    {
        [PoolType] public string PoolType;
        public RData Prefab;
        public int StartQuantity;

        public PoolInfo() { }

        public PoolInfo(RData prefab, int startQuantity, EPoolType preset)
        {
            Prefab = prefab;
            StartQuantity = startQuantity;
            PoolType = string.Empty;
            ActualPoolType = preset ?? EPoolType.DEFAULT;
        }

        public PoolInfo(RData prefab, int startQuantity, string presetName)
        {
            Prefab = prefab;
            StartQuantity = startQuantity;
            PoolType = presetName;
        }

        public EPoolType ActualPoolType
        {
            get { return EPoolType.FromName(PoolType); }
            set
            {
                foreach (KeyValuePair<string, EPoolType> entry in EPoolType.PoolTypesByName)
                {
                    if (ReferenceEquals(entry.Value, value))
                    {
                        PoolType = entry.Key;
                        return;
                    }
                }
            }
        }
    }

    // A scene's pool group: its pools listed as records, built in Start under a name of its own,
    // handed back to the manager when destroyed.
    public class PoolGroupBehavior : RezuZarozuzer
    {
        PoolGroup poolGroup;
        public string groupName = string.Empty;
        string uniqueGroupName;
        public List<PoolInfo> poolInfos = new List<PoolInfo>();
        Action<PoolGroupBehavior> onPoolGroupLoadedEvent;

        public event Action<PoolGroupBehavior> OnPoolGroupLoadedEvent
        {
            add
            {
                Action<PoolGroupBehavior> current = onPoolGroupLoadedEvent, seen;
                do
                {
                    seen = current;
                    current = Interlocked.CompareExchange(ref onPoolGroupLoadedEvent, (Action<PoolGroupBehavior>)Delegate.Combine(seen, value), seen);
                } while (current != seen);
            }
            remove
            {
                Action<PoolGroupBehavior> current = onPoolGroupLoadedEvent, seen;
                do
                {
                    seen = current;
                    current = Interlocked.CompareExchange(ref onPoolGroupLoadedEvent, (Action<PoolGroupBehavior>)Delegate.Remove(seen, value), seen);
                } while (current != seen);
            }
        }

        public PoolGroup Group { get { return poolGroup; } }
        public string UniqueGroupName { get { return uniqueGroupName; } }

        void Start()
        {
            uniqueGroupName = string.Format(PoolTexts.UniqueGroupName, groupName, Guid.NewGuid().ToString("N"));
            poolGroup = PoolManager.Instance.GetPoolGroup(uniqueGroupName);
            foreach (PoolInfo info in poolInfos)
                poolGroup.AddPool(info.Prefab, info.StartQuantity, info.ActualPoolType.PoolOption);
            poolGroup.Load(OnPoolGroupLoaded);
        }

        void OnPoolGroupLoaded(PoolGroup group)
        {
            Action<PoolGroupBehavior> handlers = onPoolGroupLoadedEvent;
            if (handlers != null)
                handlers(this);
        }

        public bool IsLoaded { get { return poolGroup != null && poolGroup.IsLoaded; } }

        public GameObject GetInstance(object key, Transform parent) { return poolGroup.GetInstance(key, parent); }
        public GameObject GetInstance(object key, Vector3 position, Quaternion rotation, Transform parent) { return poolGroup.GetInstance(key, position, rotation, parent); }
        public GameObject GetInstance(object key, Vector3 position, Quaternion rotation, Vector3 scale, Transform parent) { return poolGroup.GetInstance(key, position, rotation, scale, parent); }
        public void ReleaseInstance(GameObject instance) { poolGroup.ReleaseInstance(instance); }
        public void ReleaseInstance(object key, GameObject instance) { poolGroup.ReleaseInstance(key, instance); }
        public void Clear() { poolGroup.Clear(); }

        void OnDestroy()
        {
            if (poolGroup != null)
            {
                poolGroup.Clear();
                if (PoolManager.IsInstantiated)
                    PoolManager.Instance.DestroyPoolGroup(poolGroup);
            }
            poolGroup = null;
        }

        [ContextMenu("Access EPoolTypes")]
        public void AccessEPoolTypes()
        {
            VuzerAroved.Debug.Log(string.Join(PoolTexts.PresetSeparator, new List<string>(EPoolType.PoolTypesByName.Keys).ToArray()));
        }
    }
}
