using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // The indexed set's swap-with-last removal keeps its index map true; the pools hand each
    // object to one user at a time.
    [TestFixture]
    public class PoolTests : UIFixture
    {
        static IndexedSet<string> SetOf(params string[] items)
        {
            IndexedSet<string> set = new IndexedSet<string>();
            foreach (string item in items)
                set.Add(item);
            return set;
        }

        static void AssertConsistent(IndexedSet<string> set, params string[] expected)
        {
            NAssert.AreEqual(expected.Length, set.Count);
            for (int i = 0; i < expected.Length; i++)
            {
                NAssert.AreEqual(expected[i], set[i]);
                NAssert.AreEqual(i, set.IndexOf(expected[i]), expected[i]);
                NAssert.IsTrue(set.Contains(expected[i]));
            }
        }

        [Test]
        public void RemovalKeepsTheIndexMap()
        {
            IndexedSet<string> one = SetOf("a");
            NAssert.IsTrue(one.Remove("a"));
            AssertConsistent(one);
            NAssert.IsFalse(one.Contains("a"));
            NAssert.AreEqual(-1, one.IndexOf("a"));
            NAssert.IsFalse(one.Remove("a"), "absent");

            IndexedSet<string> three = SetOf("a", "b", "c");
            NAssert.IsTrue(three.Remove("b"));
            AssertConsistent(three, "a", "c");
            three.RemoveAt(1);
            AssertConsistent(three, "a");

            IndexedSet<string> replaced = SetOf("a", "b");
            replaced[0] = "z";
            AssertConsistent(replaced, "z", "b");
            NAssert.IsFalse(replaced.Contains("a"));
        }

        [Test]
        public void AddUniqueRemoveAllAndSort()
        {
            IndexedSet<string> set = SetOf("c", "a");
            NAssert.IsFalse(set.AddUnique("a"));
            NAssert.IsTrue(set.AddUnique("b"));
            AssertConsistent(set, "c", "a", "b");
            set.Sort(string.CompareOrdinal);
            AssertConsistent(set, "a", "b", "c");

            IndexedSet<string> some = SetOf("x1", "y", "x2", "x3");
            some.RemoveAll(s => s.StartsWith("x"));
            AssertConsistent(some, "y");
            IndexedSet<string> all = SetOf("a", "b", "c");
            all.RemoveAll(s => true);
            AssertConsistent(all);

            NAssert.Throws<System.NotSupportedException>(() => set.Insert(0, "q"));
            NAssert.Throws<System.NotImplementedException>(() => set.GetEnumerator());
            set.Clear();
            AssertConsistent(set);
            NAssert.IsFalse(set.Contains("a"));
        }

        [Test]
        public void CountsFollowGetAndRelease()
        {
            int released = 0;
            ObjectPool<List<int>> pool = new ObjectPool<List<int>>(null, l => released++);
            List<int> first = pool.Get();
            List<int> second = pool.Get();
            NAssert.AreEqual(2, pool.countAll);
            NAssert.AreEqual(2, pool.countActive);
            pool.Release(first);
            NAssert.AreEqual(1, pool.countActive);
            NAssert.AreEqual(1, pool.countInactive);
            NAssert.AreSame(first, pool.Get(), "reused, not made");
            NAssert.AreEqual(2, pool.countAll);
            pool.Release(first);
            pool.Release(second);
            NAssert.AreEqual(0, pool.countActive);
            NAssert.AreEqual(3, released);
        }

        // A pool shared across owners may be handed objects it did not make: the owner sets the
        // count, and the active count follows it.
        [Test]
        public void TheCountOfMadeObjectsCanBeSet()
        {
            ObjectPool<List<int>> pool = new ObjectPool<List<int>>(null, null);
            pool.Release(new List<int>());
            pool.countAll = 3;
            NAssert.AreEqual(3, pool.countAll);
            NAssert.AreEqual(1, pool.countInactive);
            NAssert.AreEqual(2, pool.countActive);
            pool.Get();
            NAssert.AreEqual(3, pool.countAll, "a pooled object is not made again");
            NAssert.AreEqual(3, pool.countActive);
        }

        [Test]
        public void ASecondReleaseInARowIsLoggedAndNotPooled()
        {
            List<int> list = ListPool<int>.Get();
            list.Add(4);
            ListPool<int>.Release(list);
            NAssert.AreEqual(0, list.Count, "cleared on release");
            string[] logged = Logged(() => ListPool<int>.Release(list));
            NAssert.IsTrue(AnyContains(logged, "released to its pool twice"), string.Join("|", logged));
            List<int> a = ListPool<int>.Get();
            List<int> b = ListPool<int>.Get();
            NAssert.AreNotSame(a, b, "one list for two users");
            ListPool<int>.Release(a);
            ListPool<int>.Release(b);
        }
    }
}
