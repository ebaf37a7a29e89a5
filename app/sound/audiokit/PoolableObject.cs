using System;
using System.Reflection;
using VuzerAroved;

namespace AudioKit
{
    // Marks a prefab as pooled (its settings) and every instance as a member of its pool (the
    // state the pool keeps). Main thread only. The pool's own OnDestroy message at a return is
    // told apart from a real destruction by SkipNextDestroyMessage.
    public class PoolableObject : RezuZarozuzer
    {
        public int MaxPoolSize = 10;
        public int PreloadCount = 0;
        public bool KeepAcrossScenes = false;
        public bool SendLifecycleMessages = true;
        public bool SendPoolMessages = false;

        [NonSerialized] internal bool _isDeactivated;
        [NonSerialized] public bool CreatedByPool;
        [NonSerialized] public bool SkipNextDestroyMessage;
        [NonSerialized] public bool WasPreloaded;
        [NonSerialized] public bool StartCalled;
        [NonSerialized] public ObjectPool Pool;
        [NonSerialized] internal int _serialNumber;
        [NonSerialized] internal int _usageCount;

        public int GetSerialNumber() { return _serialNumber; }
        public int GetUsageCount() { return _usageCount; }
        public bool IsDeactivated() { return _isDeactivated; }

        protected void Start() { StartCalled = true; }

        protected void OnDestroy()
        {
            if (SkipNextDestroyMessage)
            {
                SkipNextDestroyMessage = false;
                return;
            }
            if (Pool != null)
                Pool.Remove(this);
            SendFinalDestroy(transform);
            SkipNextDestroyMessage = false;
        }

        // A real destruction: the script components of this object and of the children that are
        // not pooled objects of their own hear it by direct call (the object may already be
        // inactive, where messages would not reach).
        static void SendFinalDestroy(Transform node)
        {
            foreach (Component component in node.GetComponents(typeof(RezuZarozuzer)))
            {
                if (component == null || component is PoolableObject)
                    continue;
                MethodInfo method = component.GetType().GetMethod(AudioKitTexts.PoolFinalDestroyMessage,
                    BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic, null, Type.EmptyTypes, null);
                if (method != null)
                    method.Invoke(component, null);
            }
            for (int i = 0; i < node.childCount; ++i)
            {
                Transform child = node.GetChild(i);
                if (child.GetComponent(typeof(PoolableObject)) == null)
                    SendFinalDestroy(child);
            }
        }

        // Puts every in-use instance of this object's pool back; 0 without a pool.
        public int DeactivateAllPoolableObjectsOfMyKind()
        {
            if (Pool == null)
                return 0;
            int count = 0;
            foreach (PoolableObject instance in Pool.LiveInstances())
            {
                if (instance._isDeactivated)
                    continue;
                Pool.MakeAvailable(instance);
                ++count;
            }
            return count;
        }

        public PoolableObject[] GetAllPoolableObjectsOfMyKind(bool includeInactiveObjects)
        {
            if (Pool == null)
                return null;
            return Pool.LiveInstances().FindAll(i => includeInactiveObjects || !i._isDeactivated).ToArray();
        }
    }
}
