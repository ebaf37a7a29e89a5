using System;
using System.Collections.Generic;
using System.Linq;
using System.Threading;
using NUnit.Framework;
using TolvarTools;

namespace TolvarToolsTests
{
    [TestFixture]
    public class DictionaryTests
    {
        [Test]
        public void IndexerReplacesAndGetsNullForAbsentKeys()
        {
            var table = new SyncronizedDictionary<string, string>();
            Assert.AreEqual(TolvarToolsTexts.DictionaryEmpty, table.ToString());
            table["a"] = "1";
            table["a"] = "2";
            table["b", false] = "3";
            Assert.AreEqual("2", table["a"]);
            Assert.AreEqual("3", table.Get("b"));
            Assert.IsNull(table["none"]);
            Assert.AreEqual(2, table.Count);
            Assert.AreEqual(string.Format(TolvarToolsTexts.DictionaryCount, 2), table.ToString());
            Assert.IsTrue(table.Remove("a"));
            Assert.IsFalse(table.Remove("a"));
            table.Clear();
            Assert.AreEqual(0, table.Count);
        }

        [Test]
        public void WeakReferencesHandOutTheirTargets()
        {
            var table = new SyncronizedDictionary<string, object>();
            object target = new object();
            table.Insert("live", new WeakReference(target));
            Assert.AreSame(target, table.Get("live"));
            table.Insert("dead", new WeakReference(null));
            table.ClearCollected();
            Assert.AreEqual(1, table.Count);
            GC.KeepAlive(target);
            var typed = new SyncronizedDictionary<string, string>();
            var untyped = new SyncronizedDictionary<string, object>();
            untyped.Insert("k", 5);
            Assert.AreEqual(5, untyped.Get("k"));
            Assert.IsNull(typed.Get("k"));
        }

        [Test]
        public void TwoThreadsInsertingDistinctKeys()
        {
            var table = new SyncronizedDictionary<int, object>();
            const int perThread = 100000;
            Thread[] threads = new Thread[2];
            for (int t = 0; t < 2; t++)
            {
                int offset = t * perThread;
                threads[t] = new Thread(() => { for (int i = 0; i < perThread; i++) table.Insert(offset + i, "v"); });
                threads[t].Start();
            }
            foreach (Thread thread in threads)
                thread.Join();
            Assert.AreEqual(2 * perThread, table.Count);
        }

        class ThrowingKey
        {
            public override int GetHashCode() { throw new InvalidOperationException("hash"); }
        }

        [Test]
        public void AFailingOperationLeavesTheLockFree()
        {
            var table = new SyncronizedDictionary<object, object>();
            Assert.Throws<InvalidOperationException>(() => table.Insert(new ThrowingKey(), 1));
            Thread other = new Thread(() => table.Insert("k", 2));
            other.Start();
            Assert.IsTrue(other.Join(TimeSpan.FromMinutes(1)), "another thread takes the lock");
            Assert.AreEqual(2, table.Get("k"));
        }

        [Test]
        public void ReadOnlyDictionaryRefusesChanges()
        {
            var inner = new Dictionary<string, int> { { "a", 1 } };
            var view = new ReadOnlyDictionary<string, int>(inner);
            Assert.Throws<NotSupportedException>(() => view.Add("b", 2));
            Assert.Throws<NotSupportedException>(() => view.Add(new KeyValuePair<string, int>("b", 2)));
            Assert.Throws<NotSupportedException>(() => view["a"] = 3);
            Assert.Throws<NotSupportedException>(() => view.Remove("a"));
            Assert.Throws<NotSupportedException>(() => view.Clear());
            Assert.AreEqual(1, inner.Count);
            Assert.AreEqual(1, view["a"]);
            Assert.IsTrue(view.IsReadOnly);
            Assert.IsTrue(view.ContainsKey("a"));
            Assert.AreEqual(1, view.Count());
            Assert.Throws<ArgumentNullException>(() => new ReadOnlyDictionary<string, int>(null));
        }

        [Test]
        public void ListHelpers()
        {
            var five = new List<int> { 0, 1, 2, 3, 4 };
            Assert.AreEqual(0, five.GetRange(5).Count);
            Assert.AreEqual(0, five.GetRange(-1).Count);
            Assert.AreEqual(new[] { 2, 3, 4 }, five.GetRange(2));
            var list = new List<int> { 1, 2, 3 };
            list.InitializeExt(7);
            Assert.AreEqual(new[] { 7, 7, 7 }, list);
            int[] array = new int[2];
            array.InitializeExt(4);
            Assert.AreEqual(new[] { 4, 4 }, array);

            var seen = new List<int>();
            var tracked = new TrackedSequence();
            Assert.Throws<InvalidOperationException>(() => tracked.ForEachExt(i => { seen.Add(i); if (i == 1) throw new InvalidOperationException(); }));
            Assert.AreEqual(new[] { 0, 1 }, seen);
            Assert.IsTrue(tracked.Disposed);
        }

        // The helpers under their own names, as the logging framework and the app call them.
        [Test]
        public void ListHelpersUnderTheirOwnNames()
        {
            var list = new List<int> { 1, 2, 3 };
            list.Initialize(7);
            Assert.AreEqual(new[] { 7, 7, 7 }, list);
            int[] array = new int[2];
            array.Initialize(4);
            Assert.AreEqual(new[] { 4, 4 }, array);

            var seen = new List<int>();
            var tracked = new TrackedSequence();
            Assert.Throws<InvalidOperationException>(() => tracked.ForEach(i => { seen.Add(i); if (i == 1) throw new InvalidOperationException(); }));
            Assert.AreEqual(new[] { 0, 1 }, seen);
            Assert.IsTrue(tracked.Disposed);
        }

        class TrackedSequence : IEnumerable<int>
        {
            public bool Disposed;
            public IEnumerator<int> GetEnumerator()
            {
                try
                {
                    for (int i = 0; i < 5; i++)
                        yield return i;
                }
                finally
                {
                    Disposed = true;
                }
            }
            System.Collections.IEnumerator System.Collections.IEnumerable.GetEnumerator() { return GetEnumerator(); }
        }
    }
}
