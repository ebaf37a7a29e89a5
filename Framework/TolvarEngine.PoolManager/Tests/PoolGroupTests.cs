using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEnginePoolManagerTests
{
    [TestFixture]
    public class PoolGroupTests
    {
        readonly List<GameObject> made = new List<GameObject>();
        GameObject prefab;
        PoolManager manager;

        GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        [SetUp]
        public void MakeManager()
        {
            prefab = Make("group prefab");
            manager = (PoolManager)Engine.AddScriptComponent(Make("PoolManager"), typeof(PoolManager));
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

        static void Frame() { Engine.RunScriptFrames(1, 0.1f); }

        static string[] Warnings(Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)LogType.Warning).Select(Engine.LogEntryMessage).ToArray();
        }

        [Test]
        public void ASecondPoolUnderAKeyIsRefusedByItsOption()
        {
            PoolGroup group = manager.GetPoolGroup("keys");
            Assert.IsNotNull(group.AddPool(prefab, "k", 1, EPoolType.BASIC.PoolOption));
            IPool again = null;
            string[] warnings = Warnings(() => again = group.AddPool(prefab, "k", 1, EPoolType.DEFAULT.PoolOption));
            Assert.IsNull(again);
            Assert.IsTrue(warnings.Any(w => w.Contains(string.Format(PoolTexts.KeyTaken, "k"))), string.Join("\n", warnings));
            Assert.Throws<ArgumentException>(() => group.AddPool(prefab, "k", 1, EPoolType.CAPPED.PoolOption));
            Assert.Throws<InvalidOperationException>(() => group.AddPool(prefab, "plain", 1, new BasicPoolOption(typeof(PoolGroupTests), true, 1, null)));
            IPool defaulted = group.AddPool(prefab, "no option", 1, null);
            Assert.IsTrue(defaulted.HasSameOption(EPoolType.DEFAULT.PoolOption));
            ArgumentException unknown = Assert.Throws<ArgumentException>(() => group.GetInstance("missing", null));
            StringAssert.Contains("missing", unknown.Message);
        }

        [Test]
        public void AnEmptyGroupLoadsAtOnceAndASecondLoadWhileLoadingFails()
        {
            PoolGroup empty = manager.GetPoolGroup("empty");
            int called = 0;
            Assert.IsNull(empty.Load(g => called++));
            Assert.AreEqual(1, called);
            PoolGroup loading = manager.GetPoolGroup("loading");
            loading.AddPool(prefab, "p", 25, EPoolType.BASIC.PoolOption);
            PoolGroup loaded = null;
            Assert.IsNotNull(loading.Load(g => loaded = g));
            Assert.Throws<Exception>(() => loading.Load(null));
            Frame();
            Frame();
            Assert.AreSame(loading, loaded);
            Assert.IsTrue(loading.IsLoaded);
        }

        [Test]
        public void ADestroyedGroupTakesItsParkedInstancesNotTheHandedOutOnes()
        {
            PoolGroup group = manager.GetPoolGroup("destroyed");
            group.AddPool(prefab, "p", 3, EPoolType.BASIC.PoolOption);
            group.Load(null);
            GameObject handedOut = group.GetInstance("p", null);
            made.Add(handedOut);
            GameObject parked = group.gameObject.GetComponentsInChildren<Transform>(true).Select(t => t.gameObject).First(g => g.name.StartsWith("group prefab") && g != handedOut);
            Engine.DestroyImmediate(group.gameObject.GetInstanceID());
            Assert.IsTrue(parked == null, "parked instances go with the group's objects");
            Assert.IsTrue(handedOut != null, "handed-out instances survive");
            manager.DestroyPoolGroup("destroyed");
            Assert.IsFalse(manager.HasPoolGroup("destroyed"));
        }

        [Test]
        public void GroupNamesAreCheckedAndTwoSceneGroupsOfOneNameAreDistinct()
        {
            Assert.AreEqual(1, Warnings(() => manager.CreateNewPoolGroup("")).Length);
            manager.CreateNewPoolGroup("twice");
            Assert.AreEqual(1, Warnings(() => manager.CreateNewPoolGroup("twice")).Length);
            Assert.AreEqual(1, Warnings(() => manager.DestroyPoolGroup("never made")).Length);
            GameObject scene = Make("scene groups");
            PoolGroupBehavior first = (PoolGroupBehavior)Engine.AddScriptComponent(scene, typeof(PoolGroupBehavior));
            PoolGroupBehavior second = (PoolGroupBehavior)Engine.AddScriptComponent(scene, typeof(PoolGroupBehavior));
            first.groupName = second.groupName = "same";
            int loadedEvents = 0;
            first.OnPoolGroupLoadedEvent += b => loadedEvents++;
            Frame();
            Assert.AreNotEqual(first.UniqueGroupName, second.UniqueGroupName);
            Assert.AreNotSame(first.Group, second.Group);
            StringAssert.StartsWith("same", first.UniqueGroupName);
            Assert.IsTrue(first.IsLoaded);
            Assert.AreEqual(1, loadedEvents);
        }

        [Test]
        public void PoolInfoFallsBackToDefault()
        {
            Assert.AreSame(EPoolType.DEFAULT, new PoolInfo(new RData(), 1, "NOT_A_PRESET").ActualPoolType);
            Assert.AreEqual("CYCLING", new PoolInfo(new RData(), 1, EPoolType.CYCLING).PoolType);
            Assert.AreEqual("DEFAULT", new PoolInfo(new RData(), 1, (EPoolType)null).PoolType);
        }

        [Test]
        public void AccessEPoolTypesListsTheTenNames()
        {
            GameObject scene = Make("presets");
            PoolGroupBehavior behavior = (PoolGroupBehavior)Engine.AddScriptComponent(scene, typeof(PoolGroupBehavior));
            Engine.BeginLogCapture();
            try { behavior.AccessEPoolTypes(); }
            finally { Engine.EndLogCapture(); }
            Assert.AreEqual(1, Engine.LogEntryCount());
            Assert.AreEqual(10, Engine.LogEntryMessage(0).Split(new[] { PoolTexts.PresetSeparator }, StringSplitOptions.None).Length);
            Assert.IsNotNull(typeof(PoolGroupBehavior).GetMethod("AccessEPoolTypes").GetCustomAttributes(typeof(ContextMenu), false).Single());
        }
    }
}
