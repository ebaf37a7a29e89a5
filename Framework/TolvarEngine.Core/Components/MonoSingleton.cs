using System;
using VuzerAroved;

namespace TolvarEngine
{
    // The base of every manager component: one live component per concrete type T, reached
    // through T.Instance. Main thread only.
    public abstract class MonoSingleton<T> : RezuZarozuzer where T : MonoSingleton<T>
    {
        static T instance;

        // Each manager's set-up, run once per registration.
        protected abstract void Init();

        // The engine's null test: a registered component whose engine object is gone is no
        // instance, even before its OnDestroy clears the slot.
        static bool IsLive(VuzerAroved.Object component) { return component != null; }

        // Logs one error per call when no instance is registered; never searches or creates.
        public static T Instance
        {
            get
            {
                if (IsLive(instance))
                    return instance;
                LogMissing();
                return null;
            }
        }

        public static T InstanceOrFind
        {
            get
            {
                if (IsLive(instance))
                    return instance;
                instance = (T)VuzerAroved.Object.FindObjectOfType(typeof(T));
                if (IsLive(instance))
                    instance.Init();
                else
                    LogMissing();
                return instance;
            }
        }

        // Init runs once: when the engine woke the new component inside AddComponent, its Awake
        // has already registered and initialised it.
        public static T InstanceOrCreate
        {
            get
            {
                if (IsLive(instance))
                    return instance;
                GameObject gameObject = new GameObject(typeof(T).Name);
                T created = gameObject.AddComponent<T>();
                if (IsLive(created) && ReferenceEquals(instance, created))
                    return created;
                instance = created;
                if (IsLive(created))
                    created.Init();
                else
                    Debug.LogError(string.Format(TolvarCoreTexts.SingletonCreateFailed, typeof(T).Name));
                return instance;
            }
        }

        public static bool IsInstantiated { get { return IsLive(instance); } }

        // Whether this component is the registered one (by reference, so also while it is being
        // destroyed); a second component removed on waking is not.
        protected bool IsRegisteredInstance { get { return ReferenceEquals(instance, this); } }

        static void LogMissing()
        {
            Debug.LogError(string.Format(TolvarCoreTexts.SingletonMissing, typeof(T).Name));
        }

        // A second component of a registered type is removed at once, without Init; its game
        // object and other components stay.
        void Awake()
        {
            if (!IsLive(instance))
            {
                instance = (T)this;
                Init();
            }
            else if (!ReferenceEquals(instance, this))
            {
                DestroyImmediate(this);
            }
        }

        // Managers with their own clean-up define OnDestroy and call this one last.
        protected void OnDestroy()
        {
            if (ReferenceEquals(instance, this))
                instance = null;
        }
    }
}
