using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsCoreTests
{
    [TestFixture]
    public class BetterListTests
    {
        static BetterList<string> Of(params string[] items)
        {
            BetterList<string> list = new BetterList<string>();
            foreach (string item in items)
                list.Add(item);
            return list;
        }

        static string[] InUse<T>(BetterList<T> list)
        {
            List<string> seen = new List<string>();
            for (int i = 0; i < list.size; ++i)
                seen.Add(Convert.ToString(list.buffer[i]));
            return seen.ToArray();
        }

        [Test]
        public void CapacityRuns32Then64AndRestartsAt32AfterRelease()
        {
            BetterList<int> list = new BetterList<int>();
            Assert.IsNull(list.buffer);
            list.Add(1);
            Assert.AreEqual(32, list.buffer.Length);
            for (int i = 1; i < 32; ++i)
                list.Add(i);
            Assert.AreEqual(32, list.buffer.Length);
            list.Add(32);
            Assert.AreEqual(64, list.buffer.Length, "the 33rd element doubles the storage");
            Assert.AreEqual(31, list[31], "growth keeps the elements");
            list.Release();
            Assert.IsNull(list.buffer);
            Assert.AreEqual(0, list.size);
            list.Add(7);
            Assert.AreEqual(32, list.buffer.Length);
        }

        [TestCase(2, new[] { "a", "b", "x" })]
        [TestCase(-1, new[] { "a", "b", "x" })]
        [TestCase(9, new[] { "a", "b", "x" })]
        [TestCase(0, new[] { "x", "a", "b" })]
        [TestCase(1, new[] { "a", "x", "b" })]
        public void InsertPlacesBeforeTheIndexOrAppends(int index, string[] expected)
        {
            BetterList<string> list = Of("a", "b");
            list.Insert(index, "x");
            CollectionAssert.AreEqual(expected, InUse(list));
        }

        [Test]
        public void InsertIntoAnEmptyListAppends()
        {
            BetterList<string> list = new BetterList<string>();
            list.Insert(0, "x");
            CollectionAssert.AreEqual(new[] { "x" }, InUse(list));
        }

        [Test]
        public void RemoveTakesTheFirstEqualElementAndResetsTheVacatedSlot()
        {
            BetterList<string> list = Of("a", "x", "b", "x");
            Assert.IsTrue(list.Remove("x"));
            CollectionAssert.AreEqual(new[] { "a", "b", "x" }, InUse(list));
            Assert.IsNull(list.buffer[3], "the slot after the last element is reset");
            Assert.IsFalse(list.Remove("zzz"));
            Assert.IsFalse(new BetterList<string>().Remove("a"), "no storage: nothing removed");
        }

        [TestCase(5)]
        [TestCase(-1)]
        [TestCase(3)]
        public void RemoveAtOutsideTheElementsInUseChangesNothing(int index)
        {
            BetterList<string> list = Of("a", "b", "c");
            list.RemoveAt(index);
            CollectionAssert.AreEqual(new[] { "a", "b", "c" }, InUse(list));
            new BetterList<string>().RemoveAt(0);
        }

        [Test]
        public void RemoveAtShiftsTheFollowingElementsDown()
        {
            BetterList<string> list = Of("a", "b", "c");
            list.RemoveAt(0);
            CollectionAssert.AreEqual(new[] { "b", "c" }, InUse(list));
            Assert.IsNull(list.buffer[2]);
        }

        [Test]
        public void PopReturnsTheLastElementOrTheDefault()
        {
            BetterList<int> empty = new BetterList<int>();
            Assert.AreEqual(0, empty.Pop());
            Assert.AreEqual(0, empty.size);
            BetterList<Vector3> vectors = new BetterList<Vector3>();
            Assert.AreEqual(Vector3.zero, vectors.Pop());

            BetterList<string> list = Of("a", "b");
            Assert.AreEqual("b", list.Pop());
            Assert.AreEqual(1, list.size);
            Assert.IsNull(list.buffer[1], "the popped slot is reset");
        }

        [Test]
        public void ToArrayHandsOutTheTrimmedStorageItself()
        {
            BetterList<int> empty = new BetterList<int>();
            Assert.IsNull(empty.ToArray());
            Assert.IsNull(empty.buffer);

            BetterList<int> list = new BetterList<int>();
            for (int i = 0; i < 40; ++i)
                list.Add(i);
            int[] shared = list.ToArray();
            Assert.AreEqual(40, shared.Length);
            Assert.AreSame(list.buffer, shared);
            Assert.AreSame(shared, list.ToArray(), "a full list is not copied again");

            list.Clear();
            list.Add(99);
            Assert.AreEqual(99, shared[0], "Clear then Add writes into the shared array");

            BetterList<int> full = new BetterList<int>();
            for (int i = 0; i < 3; ++i)
                full.Add(i);
            int[] kept = full.ToArray();
            full.Add(3);
            Assert.AreNotSame(kept, full.buffer, "Add into a full shared array grows into a new one");
            CollectionAssert.AreEqual(new[] { 0, 1, 2 }, kept);
        }

        [Test]
        public void TrimmingAListEmptiedByClearDropsItsStorage()
        {
            BetterList<int> list = new BetterList<int>();
            list.Add(1);
            list.Clear();
            Assert.IsNull(list.ToArray());
            Assert.IsNull(list.buffer);
        }

        [Test]
        public void ClearKeepsStorageAndStaleValues()
        {
            BetterList<string> list = Of("a", "b", "c");
            string[] storage = list.buffer;
            list.Clear();
            Assert.AreEqual(0, list.size);
            Assert.AreSame(storage, list.buffer);
            Assert.AreEqual("b", list[1]);
        }

        [Test]
        public void TheIndexerChecksTheCapacityNotTheCount()
        {
            BetterList<int> list = new BetterList<int>();
            Assert.Throws<NullReferenceException>(() => { int unused = list[0]; });
            list.Add(1);
            list[20] = 5;
            Assert.AreEqual(5, list[20]);
            Assert.AreEqual(1, list.size);
            Assert.Throws<IndexOutOfRangeException>(() => { int unused = list[32]; });
            Assert.Throws<IndexOutOfRangeException>(() => { list[-1] = 0; });
        }

        [Test]
        public void SortIsStableAndInPlace()
        {
            BetterList<int> numbers = new BetterList<int>();
            foreach (int n in new[] { 3, 1, 2 })
                numbers.Add(n);
            numbers.Sort((a, b) => a.CompareTo(b));
            CollectionAssert.AreEqual(new[] { "1", "2", "3" }, InUse(numbers));

            // Keys sort, the letters show whether equal keys kept their order.
            BetterList<string> tagged = Of("2a", "1a", "2b", "1b", "0a", "2c", "1c");
            int calls = 0;
            tagged.Sort((l, r) => { ++calls; return l[0].CompareTo(r[0]); });
            CollectionAssert.AreEqual(new[] { "0a", "1a", "1b", "1c", "2a", "2b", "2c" }, InUse(tagged));
            Assert.Greater(calls, 0);

            BetterList<string> same = Of("c", "a", "b");
            same.Sort((l, r) => 0);
            CollectionAssert.AreEqual(new[] { "c", "a", "b" }, InUse(same));
        }

        [Test]
        public void SortOfFewerThanTwoNeverCallsTheComparerAndAMissingOneIsAnError()
        {
            BetterList<int> one = new BetterList<int>();
            one.Add(4);
            one.Sort((a, b) => { Assert.Fail("compared a single element"); return 0; });
            one.Sort(null);
            new BetterList<int>().Sort(null);

            BetterList<string> two = Of("b", "a");
            Assert.Throws<ArgumentNullException>(() => two.Sort(null));
            CollectionAssert.AreEqual(new[] { "b", "a" }, InUse(two), "nothing moved before the error");
        }

        [Test]
        public void ContainsAndIndexOfUseTheElementEquality()
        {
            BetterList<int> none = new BetterList<int>();
            Assert.IsFalse(none.Contains(0));
            Assert.AreEqual(-1, none.IndexOf(0));

            BetterList<float> floats = new BetterList<float>();
            floats.Add(1f);
            floats.Add(float.NaN);
            Assert.AreEqual(1, floats.IndexOf(float.NaN), "not-a-number equals not-a-number");

            BetterList<Color32> colours = new BetterList<Color32>();
            colours.Add(new Color32(1, 2, 3, 4));
            Assert.IsTrue(colours.Contains(new Color32(1, 2, 3, 4)));
            Assert.IsFalse(colours.Contains(new Color32(1, 2, 3, 5)));

            BetterList<string> strings = Of("a", null, "b");
            Assert.AreEqual(1, strings.IndexOf(null));
            Assert.AreEqual(-1, strings.IndexOf("c"));
        }

        [Test]
        public void EnumerationSeesAdditionsAndRemovalsMadeDuringIt()
        {
            BetterList<int> list = new BetterList<int>();
            list.Add(0);
            List<int> seen = new List<int>();
            foreach (int n in list)
            {
                seen.Add(n);
                if (n < 3)
                    list.Add(n + 1);
            }
            CollectionAssert.AreEqual(new[] { 0, 1, 2, 3 }, seen);

            seen.Clear();
            foreach (int n in list)
            {
                seen.Add(n);
                if (n == 0)
                    list.RemoveAt(list.size - 1);
            }
            CollectionAssert.AreEqual(new[] { 0, 1, 2 }, seen);

            seen.Clear();
            foreach (int n in new BetterList<int>())
                seen.Add(n);
            Assert.IsEmpty(seen);

            IEnumerator<int> walk = list.GetEnumerator();
            Assert.Throws<NotSupportedException>(() => walk.Reset());
            walk.Dispose();
            Assert.IsFalse(walk.MoveNext(), "a disposed walk has ended");
        }
    }

    // Lists of the toolkit's components compare them as the engine does: a reference to a
    // destroyed object equals an absent one, both ways.
    [TestFixture]
    public class BetterListOfEngineObjectsTests : WidgetFixture
    {
        [Test]
        public void ADestroyedElementEqualsAnAbsentOne()
        {
            UIRect kept = Add<TestQuad>(Make("kept"));
            UIRect gone = Add<TestQuad>(Make("gone"));
            BetterList<UIRect> list = new BetterList<UIRect>();
            list.Add(kept);
            list.Add(gone);
            Engine.DestroyImmediate(gone.GetInstanceID());
            Assert.IsTrue(gone == null, "the component is destroyed");

            Assert.IsTrue(list.Contains(null));
            Assert.AreEqual(1, list.IndexOf(null));
            Assert.AreEqual(0, list.IndexOf(kept));

            BetterList<UIRect> absent = new BetterList<UIRect>();
            absent.Add(kept);
            absent.Add(null);
            Assert.AreEqual(1, absent.IndexOf(gone), "a destroyed item finds an absent slot");

            Assert.IsTrue(list.Remove(null), "the destroyed element is removed as an absent one");
            Assert.AreEqual(1, list.size);
            Assert.AreSame(kept, list[0]);
            Assert.IsFalse(list.Remove(null));
        }
    }
}
