using System;
using System.Collections.Generic;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

#pragma warning disable 618 // the deprecated forms are what these tests call

namespace TolvarEngineCoreTests
{
    [TestFixture]
    public class LegacyExtensionTests : CoreFixture
    {
        class Item : IDestroyable
        {
            public readonly List<string> Log;
            public readonly string Name;
            public Item(List<string> log, string name) { Log = log; Name = name; }
            public void Destroy() { Log.Add("destroy " + Name); }
        }

        [Test]
        public void DestroyEmptiesTheListFromTheLast()
        {
            List<string> log = new List<string>();
            List<Item> items = new List<Item> { new Item(log, "a"), null, new Item(log, "b") };
            items.Destroy(i => log.Add("before " + i.Name));
            Assert.AreEqual(new[] { "before b", "destroy b", "before a", "destroy a" }, log);
            Assert.AreEqual(0, items.Count);
            ((List<Item>)null).Destroy();
        }

        [Test]
        public void NullTestsAndSafeInvoke()
        {
            GameObject gone = Make("gone");
            DerudTesting.Engine.DestroyImmediate(gone.GetInstanceID());
            Assert.IsFalse(gone.IsNull(), "plain reference test");
            Assert.IsTrue(gone.IsDestroyed(), "engine test");
            Assert.IsTrue(((object)null).IsNull());
            Assert.IsTrue("null".Null());
            Assert.IsFalse(((Action)null).SafeInvoke());
            int called = 0;
            Assert.IsTrue(((Action<int>)(x => called += x)).SafeInvoke(3));
            Assert.AreEqual(3, called);
            Assert.AreEqual("a1", "a{0}".format(1));
        }

        [Test]
        public void HierarchyHelpers()
        {
            GameObject root = Make("root");
            GameObject child = Make("child");
            GameObject twin = Make("child");
            child.transform.ChangeParent(root.transform, false);
            twin.ChangeParent(root, false);
            Assert.AreSame(root.transform, root.transform.FindChildByName("root"));
            Assert.AreSame(child.transform, root.transform.FindChildByName("child"));
            Assert.IsNull(root.transform.FindChildByName("none"));
            root.layer = 3;
            root.SetLayerOnChildren(5, false);
            Assert.AreEqual(new[] { 3, 5, 5 }, new[] { root.layer, child.layer, twin.layer });
            List<string> visited = new List<string>();
            root.DoActionOnChildren(g => visited.Add(g.name), true);
            Assert.AreEqual(new[] { "root", "child", "child" }, visited);
            Cached first = root.AddComponentIfMissing<Cached>();
            Assert.AreSame(first, root.AddComponentIfMissing<Cached>());
            Assert.AreEqual(1, root.GetComponents<Cached>().Length);
        }
    }
}
