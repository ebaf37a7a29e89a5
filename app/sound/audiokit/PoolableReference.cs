using VuzerAroved;

namespace AudioKit
{
    // A handle to a component of a pooled object that turns empty once the object goes back to
    // its pool or is handed out again, so a finished sound is never mistaken for a new one.
    public class PoolableReference<T> where T : Component
    {
        PoolableObject pooledObject;
        int initialUsageCount;
        T component;

        public PoolableReference() { }
        public PoolableReference(T component) { Set(component); }
        public PoolableReference(PoolableReference<T> other)
        {
            pooledObject = other.pooledObject;
            initialUsageCount = other.initialUsageCount;
            component = other.component;
        }

        public PoolableObject PooledObject { get { return pooledObject; } }
        public int InitialUsageCount { get { return initialUsageCount; } }
        public T Component { get { return component; } }

        public void Reset()
        {
            pooledObject = null;
            initialUsageCount = 0;
            component = null;
        }

        public T Get()
        {
            if (component == null)
                return null;
            if (pooledObject == null)
                return component;
            if (pooledObject.GetUsageCount() == initialUsageCount && !pooledObject.IsDeactivated())
                return component;
            Reset();
            return null;
        }

        public void Set(T target) { Set(target, false); }

        public void Set(T target, bool allowNonePoolable)
        {
            if (target == null)
            {
                Reset();
                return;
            }
            component = target;
            pooledObject = target.GetComponent<PoolableObject>();
            if (pooledObject != null)
                initialUsageCount = pooledObject.GetUsageCount();
            else
            {
                initialUsageCount = 0;
                if (!allowNonePoolable)
                    AudioKitLog.Error(AudioKitTexts.ReferenceNotPoolable, target.name);
            }
        }
    }
}
