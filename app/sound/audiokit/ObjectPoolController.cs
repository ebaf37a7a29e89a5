using System.Collections.Generic;
using VuzerAroved;

namespace AudioKit
{
    // Instantiates and destroys game objects, through a pool for prefabs that carry a
    // PoolableObject (one pool per prefab, kept for the process). A full pool hands out an
    // ordinary copy instead. Main thread only.
    public static class ObjectPoolController
    {
        public static readonly Dictionary<GameObject, ObjectPool> Pools = new Dictionary<GameObject, ObjectPool>();
        public static int GlobalSerialNumber;
        public static bool IsDuringInstantiate;
        static bool duringPreload;

        public static bool isDuringPreload
        {
            get { return duringPreload; }
            set { duringPreload = value; }
        }

        public static GameObject Instantiate(GameObject prefab)
        {
            if (prefab.GetComponent<PoolableObject>() == null)
                return (GameObject)Object.Instantiate(prefab);
            GameObject pooled = GetPool(prefab).GetPooledInstance(null, null);
            return pooled != null ? pooled : InstantiateWithoutPool(prefab);
        }

        public static GameObject Instantiate(GameObject prefab, Vector3 position, Quaternion rotation)
        {
            if (prefab.GetComponent<PoolableObject>() == null)
                return (GameObject)Object.Instantiate(prefab, position, rotation);
            GameObject pooled = GetPool(prefab).GetPooledInstance(position, rotation);
            return pooled != null ? pooled : InstantiateWithoutPool(prefab, position, rotation);
        }

        public static GameObject InstantiateWithoutPool(GameObject prefab)
        {
            return InstantiateWithoutPool(prefab, Vector3.zero, Quaternion.identity);
        }

        // An ordinary copy: its PoolableObject is removed so that destroying it destroys it.
        public static GameObject InstantiateWithoutPool(GameObject prefab, Vector3 position, Quaternion rotation)
        {
            GameObject copy;
            IsDuringInstantiate = true;
            try { copy = (GameObject)Object.Instantiate(prefab, position, rotation); }
            finally { IsDuringInstantiate = false; }
            PoolableObject poolable = copy.GetComponent<PoolableObject>();
            if (poolable != null)
            {
                if (poolable.KeepAcrossScenes)
                    Object.DontDestroyOnLoad(copy);
                poolable.CreatedByPool = true;
                Object.DestroyImmediate(poolable);
            }
            return copy;
        }

        public static void Destroy(GameObject obj)
        {
            PoolableObject poolable = obj.GetComponent<PoolableObject>();
            if (poolable == null)
            {
                DestroyWithChildren(obj);
                return;
            }
            if (poolable.Pool != null)
            {
                poolable.Pool.MakeAvailable(poolable);
                return;
            }
            if (!poolable.CreatedByPool)
                AudioKitLog.Warn(AudioKitTexts.DestroyNotPooled, obj.name);
            Object.Destroy(obj);
        }

        // Pooled children go back to their pools instead of dying with their parent.
        static void DestroyWithChildren(GameObject obj)
        {
            Transform transform = obj.transform;
            List<Transform> children = new List<Transform>();
            for (int i = 0; i < transform.childCount; ++i)
                children.Add(transform.GetChild(i));
            foreach (Transform child in children)
            {
                child.SetParent(null);
                Destroy(child.gameObject);
            }
            Object.Destroy(obj);
        }

        public static void Preload(GameObject prefab)
        {
            PoolableObject poolable = prefab.GetComponent<PoolableObject>();
            if (poolable == null)
            {
                AudioKitLog.Warn(AudioKitTexts.PreloadNotPoolable, prefab.name);
                return;
            }
            ObjectPool pool = GetPool(prefab);
            int missing = poolable.PreloadCount - pool.GetObjectCount();
            if (missing < 1)
                return;
            isDuringPreload = true;
            try
            {
                for (int i = 0; i < missing; ++i)
                    pool.PreloadInstance();
            }
            finally { isDuringPreload = false; }
        }

        static ObjectPool GetPool(GameObject prefab)
        {
            ObjectPool pool;
            if (!Pools.TryGetValue(prefab, out pool))
            {
                pool = new ObjectPool(prefab);
                Pools.Add(prefab, pool);
            }
            return pool;
        }
    }
}
