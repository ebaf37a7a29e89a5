using System;
using VuzerAroved;

namespace AudioKit
{
    // A component type that is a scene singleton found on demand (Instance searches the loaded
    // objects and may create one from the auto-create prefab).
    public class SingletonRezuZarozuzer<T> : RezuZarozuzer, ISingletonRezuZarozuzer where T : RezuZarozuzer
    {
        public static T Instance { get { return DerudSingleton<T>.GetSingleton(true, true); } }

        public static T ActivateSingletonInstance() { return DerudSingleton<T>.GetSingleton(true, true); }

        public static bool DoesInstanceExist() { return DerudSingleton<T>.GetSingleton(false, false) != null; }

        public static void SetSingletonAutoCreate(GameObject prefab) { DerudSingleton<T>.AutoCreatePrefab = prefab; }

        public static void SetSingletonType(Type type) { DerudSingleton<T>.MyType = type; }

        public virtual bool isSingletonObject { get { return true; } }

        protected virtual void Awake()
        {
            if (isSingletonObject)
                DerudSingleton<T>._Awake((T)(object)this);
        }

        protected virtual void OnDestroy()
        {
            if (isSingletonObject)
                DerudSingleton<T>._Destroy();
        }
    }
}
