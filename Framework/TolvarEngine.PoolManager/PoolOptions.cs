using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine
{
    public interface IPoolOption
    {
        Type GetImplementationType();
    }

    // How a pool is made and parks its instances.
    public class PoolSkeletonOption : IPoolOption
    {
        int maxInstantiatePerFrame;

        public PoolSkeletonOption(Type implementation, bool deactivateGameObject, int maxInstantiatePerFrame, Vector3? deactivatedPosition)
        {
            Implementation = implementation;
            DeactivateGameObject = deactivateGameObject;
            MaxInstantiatePerFrame = maxInstantiatePerFrame;
            DeactivatedPosition = deactivatedPosition;
        }

        public Type Implementation { get; set; }
        public bool DeactivateGameObject { get; set; }

        public int MaxInstantiatePerFrame
        {
            get { return maxInstantiatePerFrame; }
            set
            {
                if (value < 1)
                    throw new ArgumentOutOfRangeException("MaxInstantiatePerFrame", value, PoolTexts.PerFrameBelowOne);
                maxInstantiatePerFrame = value;
            }
        }

        public Vector3? DeactivatedPosition { get; set; }

        public Type GetImplementationType() { return Implementation; }

        public virtual bool Equals(PoolSkeletonOption other)
        {
            if (other == null)
                return false;
            if (Implementation != other.Implementation || DeactivateGameObject != other.DeactivateGameObject || MaxInstantiatePerFrame != other.MaxInstantiatePerFrame)
                return false;
            if (DeactivatedPosition.HasValue != other.DeactivatedPosition.HasValue)
                return false;
            return !DeactivatedPosition.HasValue || DeactivatedPosition.Value == other.DeactivatedPosition.Value;
        }
    }

    public class BasicPoolOption : PoolSkeletonOption
    {
        public BasicPoolOption(Type implementation, bool deactivateGameObject, int maxInstantiatePerFrame, Vector3? deactivatedPosition)
            : base(implementation, deactivateGameObject, maxInstantiatePerFrame, deactivatedPosition) { }

        public virtual bool Equals(BasicPoolOption other) { return base.Equals(other); }
    }

    public class CappedPoolOption : PoolSkeletonOption
    {
        public CappedPoolOption(Type implementation, bool deactivateGameObject, int maxInstantiatePerFrame, Vector3? deactivatedPosition)
            : base(implementation, deactivateGameObject, maxInstantiatePerFrame, deactivatedPosition) { }

        public virtual bool Equals(CappedPoolOption other) { return base.Equals(other); }
    }

    public class CyclingPoolOption : PoolSkeletonOption
    {
        public CyclingPoolOption(Type implementation, bool deactivateGameObject, int maxInstantiatePerFrame, Vector3? deactivatedPosition)
            : base(implementation, deactivateGameObject, maxInstantiatePerFrame, deactivatedPosition) { }

        public virtual bool Equals(CyclingPoolOption other) { return base.Equals(other); }
    }

    // The ten named presets; DEFAULT stands in wherever a preset is missing.
    public class EPoolType
    {
        static readonly Dictionary<string, EPoolType> poolTypesByName = new Dictionary<string, EPoolType>();
        static readonly Vector3 Parking = new Vector3(-1000f, -1000f, -1000f);
        const int PerFrame = 10;

        public static readonly EPoolType DEFAULT = new EPoolType("DEFAULT", new BasicPoolOption(typeof(BasicPool), true, PerFrame, Parking));
        public static readonly EPoolType BASIC = new EPoolType("BASIC", new BasicPoolOption(typeof(BasicPool), true, PerFrame, Parking));
        public static readonly EPoolType CAPPED = new EPoolType("CAPPED", new CappedPoolOption(typeof(CappedPool), true, PerFrame, Parking));
        public static readonly EPoolType CYCLING = new EPoolType("CYCLING", new CyclingPoolOption(typeof(CyclingPool), true, PerFrame, Parking));
        public static readonly EPoolType DEBUG_POOL = new EPoolType("DEBUG_POOL", new BasicPoolOption(typeof(DebugPool), true, PerFrame, Parking));
        public static readonly EPoolType DEFAULT_ACTIVE = new EPoolType("DEFAULT_ACTIVE", new BasicPoolOption(typeof(BasicPool), false, PerFrame, Parking));
        public static readonly EPoolType BASIC_ACTIVE = new EPoolType("BASIC_ACTIVE", new BasicPoolOption(typeof(BasicPool), false, PerFrame, Parking));
        public static readonly EPoolType CAPPED_ACTIVE = new EPoolType("CAPPED_ACTIVE", new CappedPoolOption(typeof(CappedPool), false, PerFrame, Parking));
        public static readonly EPoolType CYCLING_ACTIVE = new EPoolType("CYCLING_ACTIVE", new CyclingPoolOption(typeof(CyclingPool), false, PerFrame, Parking));
        public static readonly EPoolType DEBUG_POOL_ACTIVE = new EPoolType("DEBUG_POOL_ACTIVE", new BasicPoolOption(typeof(DebugPool), false, PerFrame, Parking));

        readonly string name;

        public EPoolType(string name, IPoolOption option)
        {
            this.name = name;
            PoolOption = option;
            poolTypesByName.Add(name, this);
        }

        public IPoolOption PoolOption { get; private set; }
        public string Name { get { return name; } }

        public static IDictionary<string, EPoolType> PoolTypesByName { get { return poolTypesByName; } }

        // An unknown or empty name gives DEFAULT.
        public static EPoolType FromName(string presetName)
        {
            EPoolType found;
            return presetName != null && poolTypesByName.TryGetValue(presetName, out found) ? found : DEFAULT;
        }

        public override string ToString() { return name; }
    }

    // Components of pooled game objects hear when their object enters and leaves its pool.
    public interface IPoolableObject
    {
        void OnEnterPool();
        void OnExitPool();
    }

    public static class PoolTexts
    {
        public const string PerFrameBelowOne = "At least one instance must be made per frame.";
        public const string AlreadyInitialized = "The pool is initialized already.";
        public const string NoOption = "A pool needs an option.";
        public const string NotASkeletonOption = "A pool's option must be a PoolSkeletonOption.";
        public const string NoReference = "The pool's prefab reference is empty.";
        public const string NoPrefab = "The pool's prefab is missing.";
        public const string NotInitialized = "The pool is not initialized.";
        public const string NotFromThisPool = "The instance is not from this pool.";
        public const string AlreadyInPool = "The instance is in the pool already.";
        // {0}: the pool type, {1}: the reference.
        public const string PrefabNotLoaded = "{0}: the prefab {1} could not be loaded; the pool stays empty.";
        // Groups. {0}: the key.
        public const string KeyWithOtherOption = "A pool with the key {0} exists with another option.";
        public const string KeyTaken = "A pool with the key {0} exists already; nothing was added.";
        public const string NoPoolForKey = "No pool has the key {0}.";
        // {0}: the implementation type.
        public const string NotAComponent = "The pool implementation {0} is not a script component.";
        public const string LoadRunning = "The pool group is loading already.";
        // {0}: the manager's type, {1}: the group name.
        public const string GroupNameEmpty = "{0}: a pool group needs a name.";
        public const string GroupExists = "{0}: the pool group {1} exists already.";
        public const string GroupUnknown = "{0}: there is no pool group {1}.";
        // {0}: the scene's group name, {1}: a new GUID.
        public const string UniqueGroupName = "{0}-{1}";
        public const string PresetSeparator = ", ";
        // {0}: prefab name, {1}: ordinal.
        public const string InstanceName = "{0} {1}";
    }
}
