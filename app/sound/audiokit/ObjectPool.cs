using System.Collections.Generic;
using VuzerAroved;

namespace AudioKit
{
    // The instances of one pooled prefab, free and in use. A free instance is inactive and
    // parked under the pool's holder. Main thread only; the set is walked linearly, which is why
    // pools stay small.
    public class ObjectPool
    {
        public HashSet_Flash<PoolableObject> PooledObjects;
        public readonly PoolableObject PrefabPoolObject;
        Transform holder;

        public ObjectPool(GameObject prefab) { PrefabPoolObject = prefab.GetComponent<PoolableObject>(); }

        public Transform poolParentDummy
        {
            get
            {
                if (holder == null)
                    holder = MakeHolder();
                return holder;
            }
        }

        Transform MakeHolder()
        {
            GameObject dummy = new GameObject(AudioKitTexts.PoolHolderPrefix + PrefabPoolObject.gameObject.name);
            dummy.SetActive(false);
            if (PrefabPoolObject.KeepAcrossScenes)
                Object.DontDestroyOnLoad(dummy);
            return dummy.transform;
        }

        public int GetObjectCount() { return PooledObjects == null ? 0 : PooledObjects.Count; }

        public bool Remove(PoolableObject instance) { return PooledObjects != null && PooledObjects.Remove(instance); }

        // The instances whose engine objects still live, in the set's order.
        internal List<PoolableObject> LiveInstances()
        {
            List<PoolableObject> live = new List<PoolableObject>();
            if (PooledObjects != null)
                foreach (PoolableObject instance in PooledObjects)
                    if (instance != null)
                        live.Add(instance);
            return live;
        }

        public GameObject GetPooledInstance(Vector3? position, Quaternion? rotation)
        {
            if (PooledObjects == null)
                PooledObjects = new HashSet_Flash<PoolableObject>();
            Transform unused = poolParentDummy;
            foreach (PoolableObject instance in PooledObjects)
            {
                if (instance == null || !instance._isDeactivated)
                    continue;
                Transform placed = instance.transform;
                Transform prefab = PrefabPoolObject.transform;
                placed.position = position ?? prefab.position;
                placed.rotation = rotation ?? prefab.rotation;
                placed.localScale = prefab.localScale;
                ++instance._usageCount;
                MakeUnavailable(instance);
                return instance.gameObject;
            }
            if (GetObjectCount() < PrefabPoolObject.MaxPoolSize)
                return NewPooledInstance(position, rotation).gameObject;
            return null;
        }

        PoolableObject NewPooledInstance(Vector3? position, Quaternion? rotation)
        {
            if (PooledObjects == null)
                PooledObjects = new HashSet_Flash<PoolableObject>();
            GameObject prefab = PrefabPoolObject.gameObject;
            GameObject copy;
            ObjectPoolController.IsDuringInstantiate = true;
            try
            {
                copy = position.HasValue && rotation.HasValue
                    ? (GameObject)Object.Instantiate(prefab, position.Value, rotation.Value)
                    : (GameObject)Object.Instantiate(prefab);
            }
            finally { ObjectPoolController.IsDuringInstantiate = false; }
            PoolableObject instance = copy.GetComponent<PoolableObject>();
            instance.CreatedByPool = true;
            instance.Pool = this;
            instance._isDeactivated = false;
            instance._serialNumber = ++ObjectPoolController.GlobalSerialNumber;
            ++instance._usageCount;
            if (instance.KeepAcrossScenes)
                Object.DontDestroyOnLoad(copy);
            PooledObjects.Add(instance);
            copy.BroadcastMessage(AudioKitTexts.PoolCreatedMessage, SendMessageOptions.DontRequireReceiver);
            return instance;
        }

        public PoolableObject PreloadInstance()
        {
            PoolableObject instance = NewPooledInstance(null, null);
            instance.WasPreloaded = true;
            MakeAvailable(instance);
            return instance;
        }

        internal void MakeAvailable(PoolableObject instance)
        {
            instance._isDeactivated = true;
            if (instance.SendLifecycleMessages)
                instance.SkipNextDestroyMessage = true;
            GameObject top = instance.gameObject;
            top.transform.SetParent(null);
            DeactivateChildren(top.transform, instance);
            SendReturnMessages(top, instance);
            top.SetActive(false);
            top.transform.SetParent(poolParentDummy);
        }

        // Children that are pooled objects go back to their own pools; the others hear the
        // return messages under the top object's settings and stay active themselves.
        static void DeactivateChildren(Transform node, PoolableObject top)
        {
            List<Transform> children = new List<Transform>();
            for (int i = 0; i < node.childCount; ++i)
                children.Add(node.GetChild(i));
            foreach (Transform child in children)
            {
                PoolableObject pooled = child.GetComponent<PoolableObject>();
                if (pooled != null && pooled.Pool != null)
                {
                    pooled.Pool.MakeAvailable(pooled);
                    continue;
                }
                DeactivateChildren(child, top);
                SendReturnMessages(child.gameObject, top);
            }
        }

        static void SendReturnMessages(GameObject target, PoolableObject top)
        {
            if (top.SendLifecycleMessages)
                target.SendMessage("OnDestroy", SendMessageOptions.DontRequireReceiver);
            if (top.SendPoolMessages)
                target.SendMessage(AudioKitTexts.PoolDeactivateMessage, SendMessageOptions.DontRequireReceiver);
        }

        void MakeUnavailable(PoolableObject instance)
        {
            instance._isDeactivated = false;
            GameObject gameObject = instance.gameObject;
            gameObject.transform.SetParent(null);
            gameObject.SetActive(true);
            if (instance.SendLifecycleMessages)
            {
                gameObject.BroadcastMessage("Awake", SendMessageOptions.DontRequireReceiver);
                if (gameObject.activeInHierarchy && instance.StartCalled)
                    gameObject.BroadcastMessage("Start", SendMessageOptions.DontRequireReceiver);
            }
            if (instance.SendPoolMessages)
                gameObject.BroadcastMessage(AudioKitTexts.PoolActivateMessage, SendMessageOptions.DontRequireReceiver);
        }
    }
}
