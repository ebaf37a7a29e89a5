using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine
{
    // The parked and handed-out lists the three list strategies share. Parked instances are
    // handed out from the end; handed-out ones are kept oldest first. Entries whose object was
    // destroyed by its user are dropped where they are met (engine null test).
    [AddComponentMenu("")]
    public abstract class ListPool<TOption> : PoolSkeleton where TOption : PoolSkeletonOption
    {
        protected List<GameObject> availableInstances;
        protected List<GameObject> usedInstances;

        public new TOption PoolOption { get { return Option as TOption; } }

        public override bool HasSameOption(IPoolOption option)
        {
            TOption own = Option as TOption;
            TOption other = option as TOption;
            return own != null && other != null && own.Equals(other);
        }

        protected override void CreatePoolStorageContainers()
        {
            availableInstances = new List<GameObject>(StartQuantity > 0 ? StartQuantity : 0);
            usedInstances = new List<GameObject>(StartQuantity > 0 ? StartQuantity : 0);
        }

        protected override void FinalizePoolStorageContainers()
        {
            availableInstances = null;
            usedInstances = null;
        }

        protected override void Store(GameObject instance)
        {
            availableInstances.Add(instance);
            usedInstances.Remove(instance);
        }

        protected override void UnStore(GameObject instance)
        {
            usedInstances.Add(instance);
            availableInstances.Remove(instance);
        }

        protected override bool IsAvailable(GameObject instance) { return availableInstances.Contains(instance); }

        public override bool IsOwner(GameObject instance) { return usedInstances.Contains(instance) || availableInstances.Contains(instance); }

        public override void RetreiveAllInstances()
        {
            DropDestroyed(usedInstances);
            while (usedInstances.Count > 0)
                ReleaseInstance(usedInstances[usedInstances.Count - 1]);
        }

        protected override void ClearStorage()
        {
            foreach (GameObject instance in usedInstances)
            {
                if (instance != null)
                    Destroy(instance);
            }
            usedInstances.Clear();
            foreach (GameObject instance in availableInstances)
            {
                if (instance != null)
                    Destroy(instance);
            }
            availableInstances.Clear();
        }

        // The last parked live instance, or null.
        protected GameObject LastAvailable()
        {
            DropDestroyed(availableInstances);
            return availableInstances.Count > 0 ? availableInstances[availableInstances.Count - 1] : null;
        }

        protected static void DropDestroyed(List<GameObject> list)
        {
            list.RemoveAll(instance => instance == null);
        }
    }

    // Grows on demand.
    [AddComponentMenu("")]
    public class BasicPool : ListPool<BasicPoolOption>
    {
        public int TotalCount { get { return availableInstances.Count + usedInstances.Count; } }

        protected override GameObject SelectInstance()
        {
            GameObject found = LastAvailable();
            if (found != null)
                return found;
            if (Prefab == null)
                return null;
            DropDestroyed(usedInstances);
            return CreatePooledInstance(InstanceName(Prefab.name, TotalCount));
        }
    }

    // Never grows.
    [AddComponentMenu("")]
    public class CappedPool : ListPool<CappedPoolOption>
    {
        protected override GameObject SelectInstance() { return LastAvailable(); }
    }

    // Never grows; when empty, takes back the instance handed out longest ago.
    [AddComponentMenu("")]
    public class CyclingPool : ListPool<CyclingPoolOption>
    {
        protected override void Store(GameObject instance)
        {
            if (availableInstances.Contains(instance))
                return;
            usedInstances.Remove(instance);
            availableInstances.Add(instance);
        }

        protected override void UnStore(GameObject instance)
        {
            if (!availableInstances.Contains(instance) || usedInstances.Contains(instance))
                return;
            availableInstances.Remove(instance);
            usedInstances.Add(instance);
        }

        protected override GameObject SelectInstance()
        {
            GameObject found = LastAvailable();
            if (found != null)
                return found;
            DropDestroyed(usedInstances);
            if (usedInstances.Count == 0)
                return null;
            GameObject oldest = usedInstances[0];
            RaiseEnter(oldest);
            Park(oldest);
            return oldest;
        }
    }

    // No pooling: every take instantiates, every release destroys.
    [AddComponentMenu("")]
    public class DebugPool : PoolSkeleton
    {
        List<GameObject> liveInstances;

        protected override void CreatePoolStorageContainers() { liveInstances = new List<GameObject>(StartQuantity > 0 ? StartQuantity : 0); }

        protected override void FinalizePoolStorageContainers() { liveInstances = null; }

        protected override void Store(GameObject instance)
        {
            if (liveInstances.Remove(instance))
                Destroy(instance);
        }

        protected override void UnStore(GameObject instance) { liveInstances.Add(instance); }

        protected override GameObject SelectInstance()
        {
            if (Prefab == null)
                return null;
            return CreatePooledInstance(Prefab.name);
        }

        protected override bool IsAvailable(GameObject instance) { return false; }

        public override bool IsOwner(GameObject instance) { return liveInstances.Contains(instance); }

        public override void RetreiveAllInstances()
        {
            liveInstances.RemoveAll(instance => instance == null);
            while (liveInstances.Count > 0)
                ReleaseInstance(liveInstances[liveInstances.Count - 1]);
        }

        protected override void ClearStorage()
        {
            foreach (GameObject instance in liveInstances)
            {
                if (instance != null)
                    Destroy(instance);
            }
            liveInstances.Clear();
        }
    }
}
