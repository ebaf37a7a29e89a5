using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEnginePoolManagerTests
{
    // Records the order of its pool events in one shared journal.
    public class PoolEvents : RezuZarozuzer, IPoolableObject
    {
        public static readonly List<string> Journal = new List<string>();
        public void OnEnterPool() { Journal.Add("enter " + gameObject.name); }
        public void OnExitPool() { Journal.Add("exit " + gameObject.name); }
    }

    // Takes one more instance from its pool while told it left it (once per test).
    public class PoolTaker : RezuZarozuzer, IPoolableObject
    {
        public static IPool Pool;
        public static GameObject Taken;
        public void OnEnterPool() { PoolEvents.Journal.Add("taker enter " + gameObject.name); }

        public void OnExitPool()
        {
            PoolEvents.Journal.Add("taker exit " + gameObject.name);
            IPool pool = Pool;
            Pool = null;
            if (pool != null)
                Taken = pool.GetInstance(null);
        }
    }

    // Told after the taker on the same object.
    public class PoolLastListener : RezuZarozuzer, IPoolableObject
    {
        public void OnEnterPool() { PoolEvents.Journal.Add("last enter " + gameObject.name); }
        public void OnExitPool() { PoolEvents.Journal.Add("last exit " + gameObject.name); }
    }

    [TestFixture]
    public class PoolTests
    {
        readonly List<GameObject> made = new List<GameObject>();
        GameObject prefab;

        GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        [SetUp]
        public void MakePrefab()
        {
            PoolEvents.Journal.Clear();
            prefab = Make("prefab");
            Engine.AddScriptComponent(prefab, typeof(PoolEvents));
            prefab.transform.localScale = new Vector3(2f, 2f, 2f);
        }

        [TearDown]
        public void Destroy()
        {
            Engine.ClearDelayedCalls();
            foreach (GameObject gameObject in made)
            {
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            }
            made.Clear();
        }

        T Pool<T>(int quantity, EPoolType preset) where T : PoolSkeleton
        {
            GameObject host = Make("pool " + typeof(T).Name);
            T pool = (T)Engine.AddScriptComponent(host, typeof(T));
            pool.Init(prefab, quantity, preset.PoolOption);
            return pool;
        }

        static void Frame() { Engine.RunScriptFrames(1, 0.1f); }

        [TestCase(25, new[] { 10, 20, 25 }, 2)]
        [TestCase(20, new[] { 10, 20, 20 }, 2)]
        public void PreallocationSpreadsOverFrames(int quantity, int[] counts, int loadedAfterFrames)
        {
            BasicPool pool = Pool<BasicPool>(quantity, EPoolType.BASIC);
            pool.Load();
            List<int> seen = new List<int> { pool.transform.childCount };
            List<bool> loaded = new List<bool> { pool.IsLoaded };
            for (int i = 0; i < 2; i++)
            {
                Frame();
                seen.Add(pool.transform.childCount);
                loaded.Add(pool.IsLoaded);
            }
            Assert.AreEqual(counts, seen.ToArray());
            Assert.AreEqual(Enumerable.Range(0, 3).Select(i => i >= loadedAfterFrames).ToArray(), loaded.ToArray(), "loaded in the third frame");
            Assert.AreEqual(quantity, pool.TotalCount);
        }

        [Test]
        public void ReleasesOfForeignOrParkedInstancesFail()
        {
            BasicPool pool = Pool<BasicPool>(2, EPoolType.BASIC);
            pool.Load();
            GameObject taken = pool.GetInstance(null);
            pool.ReleaseInstance(taken);
            ArgumentException twice = Assert.Throws<ArgumentException>(() => pool.ReleaseInstance(taken));
            StringAssert.StartsWith(PoolTexts.AlreadyInPool, twice.Message);
            GameObject foreign = Make("foreign");
            ArgumentException notOurs = Assert.Throws<ArgumentException>(() => pool.ReleaseInstance(foreign));
            StringAssert.StartsWith(PoolTexts.NotFromThisPool, notOurs.Message);

            DebugPool debug = Pool<DebugPool>(0, EPoolType.DEBUG_POOL);
            GameObject live = debug.GetInstance(null);
            Assert.IsTrue(debug.IsOwner(live));
            debug.ReleaseInstance(live);
            ArgumentException gone = Assert.Throws<ArgumentException>(() => debug.ReleaseInstance(live));
            StringAssert.StartsWith(PoolTexts.NotFromThisPool, gone.Message);
        }

        [Test]
        public void ACyclingPoolTakesBackItsOldestInstanceEnterBeforeExit()
        {
            CyclingPool pool = Pool<CyclingPool>(3, EPoolType.CYCLING);
            pool.Load();
            GameObject[] taken = Enumerable.Range(0, 3).Select(i => pool.GetInstance(null)).ToArray();
            PoolEvents.Journal.Clear();
            GameObject fourth = pool.GetInstance(null);
            Assert.AreSame(taken[0], fourth);
            Assert.AreEqual(new[] { "enter " + taken[0].name, "exit " + taken[0].name }, PoolEvents.Journal.ToArray());
            Assert.AreSame(taken[1], pool.GetInstance(null), "first handed out, first recycled");
        }

        [Test]
        public void ACyclingPoolDropsInstancesItsUsersDestroyed()
        {
            CyclingPool pool = Pool<CyclingPool>(2, EPoolType.CYCLING);
            pool.Load();
            GameObject first = pool.GetInstance(null);
            GameObject second = pool.GetInstance(null);
            Engine.DestroyImmediate(first.GetInstanceID());
            GameObject again = null;
            Assert.DoesNotThrow(() => again = pool.GetInstance(null));
            Assert.AreSame(second, again);
            Engine.DestroyImmediate(second.GetInstanceID());
            Assert.IsNull(pool.GetInstance(null), "nothing left to recycle");
        }

        [Test]
        public void EveryListenerOfTheInstanceItselfIsToldOnceAlsoWhenOneTakesFromThePool()
        {
            Engine.AddScriptComponent(prefab, typeof(PoolTaker));
            Engine.AddScriptComponent(prefab, typeof(PoolLastListener));
            GameObject child = Make("child");
            Engine.AddScriptComponent(child, typeof(PoolEvents));
            child.transform.SetParent(prefab.transform, false);
            BasicPool pool = Pool<BasicPool>(2, EPoolType.BASIC);
            pool.Load();
            PoolEvents.Journal.Clear();
            PoolTaker.Pool = pool;
            PoolTaker.Taken = null;
            GameObject first = pool.GetInstance(null);
            GameObject second = PoolTaker.Taken;
            Assert.IsNotNull(second);
            Assert.AreNotSame(first, second);
            Assert.AreEqual(new[] { "exit " + first.name, "taker exit " + first.name,
                                    "exit " + second.name, "taker exit " + second.name, "last exit " + second.name,
                                    "last exit " + first.name },
                            PoolEvents.Journal.ToArray());
            PoolEvents.Journal.Clear();
            pool.ReleaseInstance(second);
            pool.ReleaseInstance(first);
            Assert.AreEqual(new[] { "enter " + second.name, "taker enter " + second.name, "last enter " + second.name,
                                    "enter " + first.name, "taker enter " + first.name, "last enter " + first.name },
                            PoolEvents.Journal.ToArray());
        }

        [Test]
        public void AZeroScaleKeepsTheInstancesScaleAndOthersSetIt()
        {
            BasicPool pool = Pool<BasicPool>(2, EPoolType.BASIC);
            pool.Load();
            GameObject parent = Make("parent");
            GameObject kept = pool.GetInstance(new Vector3(1f, 2f, 3f), Quaternion.identity, Vector3.zero, parent.transform);
            Assert.AreEqual(new Vector3(2f, 2f, 2f), kept.transform.localScale);
            Assert.AreEqual(new Vector3(1f, 2f, 3f), kept.transform.localPosition);
            Assert.AreSame(parent.transform, kept.transform.parent);
            Assert.IsTrue(kept.activeSelf);
            GameObject scaled = pool.GetInstance(Vector3.zero, Quaternion.identity, new Vector3(3f, 3f, 3f), null);
            Assert.AreEqual(new Vector3(3f, 3f, 3f), scaled.transform.localScale);
        }

        [TestCase("BASIC", true)]
        [TestCase("BASIC_ACTIVE", false)]
        [TestCase("CAPPED_ACTIVE", false)]
        public void ParkedInstancesWaitAtTheParkingPosition(string preset, bool deactivated)
        {
            EPoolType type = EPoolType.FromName(preset);
            PoolSkeleton pool = type.PoolOption.GetImplementationType() == typeof(CappedPool) ? (PoolSkeleton)Pool<CappedPool>(1, type) : Pool<BasicPool>(1, type);
            pool.Load();
            GameObject parked = pool.transform.GetChild(0).gameObject;
            Assert.AreEqual(!deactivated, parked.activeSelf);
            Assert.AreEqual(new Vector3(-1000f, -1000f, -1000f), parked.transform.position);
            Assert.AreEqual(new Vector3(2f, 2f, 2f), parked.transform.localScale);
        }

        [Test]
        public void ACappedPoolNeverGrowsAndABasicOneDoes()
        {
            CappedPool capped = Pool<CappedPool>(1, EPoolType.CAPPED);
            Assert.IsNull(capped.GetInstance(null), "before Load");
            capped.Load();
            Assert.IsNotNull(capped.GetInstance(null));
            Assert.IsNull(capped.GetInstance(null));
            BasicPool basic = Pool<BasicPool>(0, EPoolType.BASIC);
            GameObject grown = basic.GetInstance(null);
            Assert.AreEqual(string.Format(PoolTexts.InstanceName, "prefab", 0), grown.name);
            Assert.AreEqual(1, basic.TotalCount);
        }

        [Test]
        public void OptionsCompareByClassAndFields()
        {
            CappedPoolOption capped = new CappedPoolOption(typeof(BasicPool), true, 10, new Vector3(-1000f, -1000f, -1000f));
            BasicPool pool = Pool<BasicPool>(0, EPoolType.BASIC);
            Assert.IsFalse(pool.HasSameOption(capped));
            Assert.IsTrue(pool.HasSameOption(EPoolType.DEFAULT.PoolOption), "DEFAULT and BASIC are equal");
            Assert.AreNotSame(EPoolType.DEFAULT.PoolOption, EPoolType.BASIC.PoolOption);
            Assert.IsFalse(pool.HasSameOption(null));
            Assert.IsFalse(new BasicPoolOption(typeof(BasicPool), true, 10, null).Equals(new BasicPoolOption(typeof(BasicPool), true, 10, Vector3.zero)));
            Assert.IsTrue(new BasicPoolOption(typeof(BasicPool), true, 10, null).Equals(new BasicPoolOption(typeof(BasicPool), true, 10, null)));
        }

        sealed class OtherOption : IPoolOption
        {
            public Type GetImplementationType() { return typeof(BasicPool); }
        }

        [Test]
        public void BadOptionsAndInitsFail()
        {
            Assert.Throws<ArgumentOutOfRangeException>(() => new BasicPoolOption(typeof(BasicPool), true, 0, null));
            GameObject host = Make("bad pool");
            BasicPool pool = (BasicPool)Engine.AddScriptComponent(host, typeof(BasicPool));
            ArgumentException e = Assert.Throws<ArgumentException>(() => pool.Init(prefab, 1, new OtherOption()));
            StringAssert.Contains(typeof(PoolSkeletonOption).FullName, e.Message);
            Assert.Throws<ArgumentNullException>(() => pool.Init(prefab, 1, null));
            Assert.Throws<InvalidOperationException>(() => pool.Load());
            pool.Init(prefab, 1, EPoolType.BASIC.PoolOption);
            Assert.Throws<InvalidOperationException>(() => pool.Init(prefab, 1, EPoolType.BASIC.PoolOption));
            Assert.Throws<ArgumentException>(() => ((BasicPool)Engine.AddScriptComponent(Make("no ref"), typeof(BasicPool))).Init(new RData(), 1, EPoolType.BASIC.PoolOption));
        }

        [Test]
        public void TheTenPresets()
        {
            string[] names = { "DEFAULT", "BASIC", "CAPPED", "CYCLING", "DEBUG_POOL", "DEFAULT_ACTIVE", "BASIC_ACTIVE", "CAPPED_ACTIVE", "CYCLING_ACTIVE", "DEBUG_POOL_ACTIVE" };
            Type[] strategies = { typeof(BasicPool), typeof(BasicPool), typeof(CappedPool), typeof(CyclingPool), typeof(DebugPool) };
            Type[] options = { typeof(BasicPoolOption), typeof(BasicPoolOption), typeof(CappedPoolOption), typeof(CyclingPoolOption), typeof(BasicPoolOption) };
            CollectionAssert.AreEquivalent(names, EPoolType.PoolTypesByName.Keys.ToArray());
            for (int i = 0; i < names.Length; i++)
            {
                PoolSkeletonOption option = (PoolSkeletonOption)EPoolType.PoolTypesByName[names[i]].PoolOption;
                Assert.AreEqual(strategies[i % 5], option.Implementation, names[i]);
                Assert.AreEqual(options[i % 5], option.GetType(), names[i]);
                Assert.AreEqual(i < 5, option.DeactivateGameObject, names[i]);
                Assert.AreEqual(10, option.MaxInstantiatePerFrame);
                Assert.AreEqual(new Vector3(-1000f, -1000f, -1000f), option.DeactivatedPosition.Value);
            }
            Assert.AreSame(EPoolType.DEFAULT, EPoolType.FromName("NO_SUCH_PRESET"));
            Assert.AreSame(EPoolType.DEFAULT, EPoolType.FromName(null));
        }

        [Test]
        public void RetrievingTakesEveryInstanceBackAndClearingDestroysThem()
        {
            BasicPool pool = Pool<BasicPool>(3, EPoolType.BASIC);
            pool.Load();
            GameObject[] taken = Enumerable.Range(0, 3).Select(i => pool.GetInstance(null)).ToArray();
            pool.RetreiveAllInstances();
            Assert.IsTrue(taken.All(t => t.transform.parent == pool.transform));
            pool.Clear();
            Assert.IsNull(pool.Prefab);
            Assert.IsTrue(pool.IsInitialized && pool.IsLoaded);
            Frame();
            Assert.IsTrue(taken.All(t => t == null));
            Assert.IsNull(pool.GetInstance(null), "a cleared pool cannot grow");
        }
    }
}
