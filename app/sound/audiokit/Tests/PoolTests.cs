using System.Collections.Generic;
using AudioKit;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AudioKitTests
{
    // Counts the messages a pooled object's components hear.
    public class LifecycleCounter : RezuZarozuzer
    {
        // Not serialized: a copy starts counting afresh instead of taking the prefab's counts.
        [System.NonSerialized] public int awakes, starts, destroys, finals, activates, deactivates;
        [System.NonSerialized] public bool awokeDuringPreload;
        void Awake() { ++awakes; awokeDuringPreload = ObjectPoolController.isDuringPreload; }
        void Start() { ++starts; }
        void OnDestroy() { ++destroys; }
        void OnPoolableInstanceDestroyed() { ++finals; }
        void OnPoolableObjectActivated() { ++activates; }
        void OnPoolableObjectDeactivated() { ++deactivates; }
    }

    [TestFixture]
    public class PoolTests : KitFixture
    {
        GameObject Prefab(string name, int maxPoolSize)
        {
            GameObject prefab = Make(name);
            PoolableObject poolable = Add<PoolableObject>(prefab);
            poolable.MaxPoolSize = maxPoolSize;
            Add<LifecycleCounter>(prefab);
            return prefab;
        }

        GameObject Take(GameObject prefab)
        {
            GameObject taken = ObjectPoolController.Instantiate(prefab);
            Track(taken);
            return taken;
        }

        static ObjectPool PoolOf(GameObject prefab) { return ObjectPoolController.Pools[prefab]; }

        [Test]
        public void AFullPoolHandsOutAnOrdinaryCopyThatDestroyingDestroys()
        {
            GameObject prefab = Prefab("two", 2);
            GameObject[] taken = { Take(prefab), Take(prefab), Take(prefab) };
            Assert.IsNotNull(taken[0].GetComponent<PoolableObject>().Pool);
            Assert.IsNotNull(taken[1].GetComponent<PoolableObject>().Pool);
            Assert.AreNotSame(taken[0], taken[1]);
            Engine.RunScriptFrames(1, 0.02f);
            Assert.IsNull(taken[2].GetComponent<PoolableObject>(), "the third is an ordinary copy");
            Assert.AreEqual(2, PoolOf(prefab).GetObjectCount());
            ObjectPoolController.Destroy(taken[2]);
            Engine.RunScriptFrames(1, 0.02f);
            Assert.IsTrue(taken[2] == null);
        }

        [Test]
        public void AReusedInstanceCountsItsUsesKeepsItsNumberAndVoidsOldReferences()
        {
            GameObject prefab = Prefab("reused", 1);
            GameObject first = Take(prefab);
            PoolableObject poolable = first.GetComponent<PoolableObject>();
            LifecycleCounter counter = first.GetComponent<LifecycleCounter>();
            PoolableReference<LifecycleCounter> reference = new PoolableReference<LifecycleCounter>(counter);
            int serial = poolable.GetSerialNumber();
            Assert.Greater(serial, 0);
            Assert.AreEqual(1, poolable.GetUsageCount());
            Assert.AreSame(counter, reference.Get());

            ObjectPoolController.Destroy(first);
            Assert.IsTrue(first != null, "a pooled object is kept");
            Assert.IsFalse(first.activeSelf);
            Assert.IsTrue(poolable.IsDeactivated());
            Assert.AreEqual("Pool of reused", first.transform.parent.gameObject.name);
            Assert.AreEqual(1, counter.destroys);
            Assert.AreEqual(0, counter.finals);
            Assert.IsNull(new PoolableReference<LifecycleCounter>(reference).Get(), "free in its pool");

            GameObject second = Take(prefab);
            Assert.AreSame(first, second);
            Assert.IsTrue(second.activeSelf);
            Assert.IsNull(second.transform.parent);
            Assert.AreEqual(2, poolable.GetUsageCount());
            Assert.AreEqual(serial, poolable.GetSerialNumber());
            Assert.AreEqual(2, counter.awakes);
            Assert.IsNull(reference.Get());
            Assert.IsNull(reference.Component, "the reference cleared itself");
        }

        [Test]
        public void StartIsSentAgainOnlyToAnObjectTheEngineStarted()
        {
            GameObject prefab = Prefab("started", 1);
            GameObject taken = Take(prefab);
            LifecycleCounter counter = taken.GetComponent<LifecycleCounter>();
            Engine.RunScriptFrames(1, 0.02f);
            Assert.AreEqual(1, counter.starts);
            ObjectPoolController.Destroy(taken);
            Take(prefab);
            Assert.AreEqual(2, counter.starts);

            GameObject unstarted = Prefab("unstarted", 1);
            GameObject other = Take(unstarted);
            ObjectPoolController.Destroy(other);
            Take(unstarted);
            Assert.AreEqual(0, other.GetComponent<LifecycleCounter>().starts);
        }

        // Lifecycle and pool messages follow the prefab's two switches.
        [TestCase(true, false, 1, 0, 0)]
        [TestCase(false, true, 0, 1, 1)]
        [TestCase(false, false, 0, 0, 0)]
        public void MessagesFollowTheSwitches(bool lifecycle, bool pool, int destroys, int deactivates, int activates)
        {
            GameObject prefab = Prefab("switches", 1);
            prefab.GetComponent<PoolableObject>().SendLifecycleMessages = lifecycle;
            prefab.GetComponent<PoolableObject>().SendPoolMessages = pool;
            GameObject taken = Take(prefab);
            LifecycleCounter counter = taken.GetComponent<LifecycleCounter>();
            ObjectPoolController.Destroy(taken);
            Take(prefab);
            Assert.AreEqual(destroys, counter.destroys);
            Assert.AreEqual(deactivates, counter.deactivates);
            Assert.AreEqual(activates, counter.activates);
            Assert.AreEqual(1 + destroys, counter.awakes);
        }

        [Test]
        public void PreloadFillsUpToTheCountWithFreeInstances()
        {
            GameObject prefab = Prefab("preloaded", 10);
            prefab.GetComponent<PoolableObject>().PreloadCount = 3;
            GameObject inUse = Take(prefab);
            Assert.IsFalse(inUse.GetComponent<LifecycleCounter>().awokeDuringPreload);
            ObjectPoolController.Preload(prefab);
            Assert.IsFalse(ObjectPoolController.isDuringPreload);
            PoolableObject[] all = inUse.GetComponent<PoolableObject>().GetAllPoolableObjectsOfMyKind(true);
            Assert.AreEqual(3, all.Length);
            int preloaded = 0;
            foreach (PoolableObject instance in all)
            {
                Track(instance.gameObject);
                if (!instance.WasPreloaded)
                    continue;
                ++preloaded;
                Assert.IsTrue(instance.IsDeactivated());
                Assert.IsTrue(instance.GetComponent<LifecycleCounter>().awokeDuringPreload);
            }
            Assert.AreEqual(2, preloaded);
            Assert.AreEqual(1, inUse.GetComponent<PoolableObject>().GetAllPoolableObjectsOfMyKind(false).Length);
            ObjectPoolController.Preload(prefab);
            Assert.AreEqual(3, PoolOf(prefab).GetObjectCount());
        }

        [Test]
        public void AChildFromAnotherPoolGoesBackToItsOwnPool()
        {
            GameObject parentPrefab = Prefab("parent", 2);
            GameObject childPrefab = Prefab("child", 2);
            GameObject parent = Take(parentPrefab);
            GameObject plain = Make("plain");
            Add<LifecycleCounter>(plain);
            GameObject child = Take(childPrefab);
            plain.transform.SetParent(parent.transform);
            child.transform.SetParent(plain.transform);
            ObjectPoolController.Destroy(parent);
            Assert.AreEqual("Pool of child", child.transform.parent.gameObject.name);
            Assert.IsTrue(child.GetComponent<PoolableObject>().IsDeactivated());
            Assert.AreSame(parent.transform, plain.transform.parent, "an ordinary child stays with its parent");
            Assert.AreEqual(1, plain.GetComponent<LifecycleCounter>().destroys);
        }

        [Test]
        public void DeactivatingAllOfAKindReturnsTheInstancesInUse()
        {
            GameObject prefab = Prefab("kind", 3);
            GameObject a = Take(prefab);
            Take(prefab);
            ObjectPoolController.Destroy(Take(prefab));
            Assert.AreEqual(2, a.GetComponent<PoolableObject>().DeactivateAllPoolableObjectsOfMyKind());
            Assert.AreEqual(0, a.GetComponent<PoolableObject>().GetAllPoolableObjectsOfMyKind(false).Length);
            Assert.AreEqual(0, prefab.GetComponent<PoolableObject>().DeactivateAllPoolableObjectsOfMyKind());
            Assert.IsNull(prefab.GetComponent<PoolableObject>().GetAllPoolableObjectsOfMyKind(true));
        }

        [Test]
        public void ARealDestructionLeavesThePoolAndSendsTheFinalMessage()
        {
            GameObject prefab = Prefab("destroyed", 2);
            GameObject taken = Take(prefab);
            LifecycleCounter counter = taken.GetComponent<LifecycleCounter>();
            Object.DestroyImmediate(taken);
            Assert.AreEqual(1, counter.finals);
            Assert.AreEqual(0, PoolOf(prefab).GetObjectCount());
        }

        [Test]
        public void MisusesAreLoggedWithTheObjectsName()
        {
            GameObject plain = Make("not poolable");
            GameObject stray = Make("stray poolable");
            Add<PoolableObject>(stray);
            List<string> warnings = new List<string>(Logged(LogType.Warning, () =>
            {
                ObjectPoolController.Preload(plain);
                ObjectPoolController.Destroy(stray);
            }));
            Assert.AreEqual(2, warnings.Count);
            StringAssert.Contains("not poolable", warnings[0]);
            StringAssert.Contains("stray poolable", warnings[1]);
            string[] errors = Logged(LogType.Error, () => new PoolableReference<Transform>(plain.transform));
            Assert.AreEqual(1, errors.Length);
            Assert.AreSame(plain.transform, new PoolableReference<Transform>().Get() ?? plain.transform);
            PoolableReference<Transform> allowed = new PoolableReference<Transform>();
            CollectionAssert.IsEmpty(Logged(LogType.Error, () => allowed.Set(plain.transform, true)));
            Assert.AreSame(plain.transform, allowed.Get());
        }

        [Test]
        public void APositionGivenAtReuseIsTakenAndTheScaleIsThePrefabs()
        {
            GameObject prefab = Prefab("placed", 1);
            prefab.transform.localScale = new Vector3(2, 2, 2);
            GameObject taken = ObjectPoolController.Instantiate(prefab, new Vector3(1, 2, 3), Quaternion.identity);
            Track(taken);
            taken.transform.localScale = Vector3.one;
            ObjectPoolController.Destroy(taken);
            ObjectPoolController.Instantiate(prefab, new Vector3(4, 5, 6), Quaternion.identity);
            Assert.AreEqual(new Vector3(4, 5, 6), taken.transform.position);
            Assert.AreEqual(new Vector3(2, 2, 2), taken.transform.localScale);
        }
    }
}
