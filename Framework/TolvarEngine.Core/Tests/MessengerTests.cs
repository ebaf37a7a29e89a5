using System;
using System.Collections.Generic;
using System.Threading;
using NUnit.Framework;
using TolvarEngine;

namespace TolvarEngineCoreTests
{
    [TestFixture]
    public class MessengerTests
    {
        static int keyNumber;
        string key;
        readonly List<string> calls = new List<string>();

        [SetUp]
        public void FreshKey()
        {
            key = "TestKey" + (++keyNumber);
            calls.Clear();
            Messenger.RequireListener = false;
            Messenger.SetDisplayLog();
        }

        void A() { calls.Add("A"); }
        void B() { calls.Add("B"); }
        void OnInt(int value) { calls.Add("int" + value); }

        [Test]
        public void TheFirstListenerFixesTheSignature()
        {
            Messenger.AddListener(key, A);
            Assert.Throws<ListenerException>(() => Messenger.AddListener<int>(key, OnInt));
            Messenger.Broadcast(key);
            Assert.AreEqual(new[] { "A" }, calls);
            Assert.Throws<BroadcastException>(() => Messenger.Broadcast(key, 5));
            Assert.AreEqual(new[] { "A" }, calls, "nothing called by the mismatching broadcast");
            Messenger.RemoveListener(key, A);
        }

        [Test]
        public void AListenerAddedTwiceIsCalledOnce()
        {
            Messenger.AddListener(key, A);
            Messenger.AddListener(key, A);
            Messenger.Broadcast(key);
            Assert.AreEqual(new[] { "A" }, calls);
            Messenger.RemoveListener(key, A);
            Assert.IsFalse(Messenger.HasKey(key));
        }

        [Test]
        public void ChangesDuringABroadcastAffectOnlyLaterOnes()
        {
            Action self = null;
            self = () => { calls.Add("self"); Messenger.RemoveListener(key, self); Messenger.AddListener(key, B); };
            Messenger.AddListener(key, self);
            Messenger.Broadcast(key);
            Assert.AreEqual(new[] { "self" }, calls, "the added listener waits for the next broadcast");
            Messenger.Broadcast(key);
            Assert.AreEqual(new[] { "self", "B" }, calls);
            Messenger.RemoveListener(key, B);
            Assert.IsFalse(Messenger.HasKey(key), "the last listener gone, the key goes");
        }

        [Test]
        public void ReentrantBroadcastsAndThrowingListeners()
        {
            int depth = 0;
            Action<int> nested = null;
            nested = value =>
            {
                calls.Add("n" + value);
                if (depth++ < 2)
                    Messenger.Broadcast(key, value + 1);
            };
            Messenger.AddListener(key, nested);
            Messenger.Broadcast(key, 0);
            Assert.AreEqual(new[] { "n0", "n1", "n2" }, calls);
            Messenger.RemoveListener(key, nested);

            // A throwing listener: the error reaches the broadcaster, and the next broadcasts
            // work.
            Action<int> thrower = value => { throw new InvalidOperationException("listener"); };
            Messenger.AddListener(key, thrower);
            for (int i = 0; i < 10; i++)
                Assert.Throws<InvalidOperationException>(() => Messenger.Broadcast(key, 1));
            Messenger.RemoveListener(key, thrower);
            Messenger.AddListener<int>(key, OnInt);
            Messenger.Broadcast(key, 7);
            Assert.AreEqual("int7", calls[calls.Count - 1]);
            Messenger.RemoveListener<int>(key, OnInt);
        }

        [Test]
        public void RequireListenerAndNullListeners()
        {
            Messenger.Broadcast(key);
            Messenger.RequireListener = true;
            Assert.Throws<BroadcastException>(() => Messenger.Broadcast(key));
            Messenger.RequireListener = false;
            Assert.Throws<ArgumentNullException>(() => Messenger.AddListener(key, (Action)null));
            Assert.Throws<ArgumentNullException>(() => Messenger.AddListener<string, string>(key, null));
            Messenger.RemoveListener(key, A);
        }

        [Test]
        public void DisplayLogSwitches()
        {
            bool[] flags = Messenger.SetDisplayLog(DisplayLog.AddListener);
            Assert.AreEqual(new[] { false, true, false }, flags);
            Assert.IsTrue(Messenger.LogAddListener);
            Messenger.SetDisplayLog(true, DisplayLog.AllMessages, DisplayLog.BroadcastMessage);
            Assert.IsTrue(Messenger.LogAllMessages && Messenger.LogBroadcastMessage);
            Messenger.SetDisplayLog(DisplayLog.AllMessages, false);
            Assert.IsFalse(Messenger.LogAllMessages);
            Assert.AreEqual(new[] { false, false, false }, Messenger.SetDisplayLog());
        }

        // The add and remove lines name the key, the listener's target and the listener.
        [Test]
        public void TheListenerLinesNameTheTargetAndTheListener()
        {
            Action listener = A;
            Action<int> typed = OnInt;
            Messenger.SetDisplayLog(DisplayLog.AllMessages);
            string[] lines = DerudTesting.Engine.LoggedDuring(() =>
            {
                Messenger.AddListener(key, listener);
                Messenger.RemoveListener(key, listener);
                Messenger.AddListener(key, typed);
                Messenger.RemoveListener(key, typed);
            });
            Messenger.SetDisplayLog();
            Assert.AreEqual(new[]
            {
                string.Format(TolvarCoreTexts.MessengerAddListener, key, this, listener),
                string.Format(TolvarCoreTexts.MessengerRemoveListener, key, this, listener),
                string.Format(TolvarCoreTexts.MessengerAddListener, key, this, typed),
                string.Format(TolvarCoreTexts.MessengerRemoveListener, key, this, typed),
            }, lines);
            StringAssert.Contains(typeof(Action<int>).ToString(), lines[2]);
        }

        [Test]
        public void FourArguments()
        {
            Action<string, string, string, string> four = (a, b, c, d) => calls.Add(a + b + c + d);
            Messenger.AddListener(key, four);
            Messenger.Broadcast(key, "a", "b", "c", "d");
            Assert.AreEqual(new[] { "abcd" }, calls);
            Assert.Throws<BroadcastException>(() => Messenger.Broadcast(key, "a", "b", "c"));
            Messenger.RemoveListener(key, four);
        }
    }

    [TestFixture]
    public class TolvarEventTests
    {
        class Owner
        {
            public TolvarEvent Changed;
            public TolvarEvent<int> Valued;
        }

        [Test]
        public void HandlersAttachOnceAndRunInOrder()
        {
            List<string> calls = new List<string>();
            Owner owner = new Owner();
            Action a = () => calls.Add("a");
            Action b = () => { calls.Add("b"); throw new InvalidOperationException(); };
            Action c = () => calls.Add("c");
            owner.Changed.Invoke();
            owner.Changed = owner.Changed + a;
            owner.Changed = owner.Changed + a;
            owner.Changed.Invoke();
            Assert.AreEqual(new[] { "a" }, calls);
            owner.Changed = owner.Changed - a;
            calls.Clear();
            owner.Changed.Invoke();
            Assert.AreEqual(0, calls.Count);
            owner.Changed = owner.Changed - c;
            owner.Changed = owner.Changed - (Action)null;
            owner.Changed.Event += a;
            owner.Changed.Event += b;
            owner.Changed.Event += c;
            Assert.Throws<InvalidOperationException>(() => owner.Changed.Invoke());
            Assert.AreEqual(new[] { "a", "b" }, calls);
            owner.Changed.Clear();
            calls.Clear();
            owner.Changed.Invoke();
            Assert.AreEqual(0, calls.Count);
            owner.Changed.Event += c;
            owner.Changed.Invoke();
            Assert.AreEqual(new[] { "c" }, calls);
        }

        class Target
        {
            public int Count;
            public void Handle(int value) { Count += value; }
        }

        [Test]
        public void TwoThreadsAttachingThroughEventLoseNothing()
        {
            Owner owner = new Owner();
            const int perThread = 10000;
            Target[][] targets = new Target[2][];
            Thread[] threads = new Thread[2];
            for (int t = 0; t < 2; t++)
            {
                Target[] mine = targets[t] = new Target[perThread];
                for (int i = 0; i < perThread; i++)
                    mine[i] = new Target();
                threads[t] = new Thread(() => { foreach (Target target in mine) owner.Valued.Event += target.Handle; });
            }
            foreach (Thread thread in threads)
                thread.Start();
            foreach (Thread thread in threads)
                thread.Join();
            owner.Valued.Invoke(1);
            int called = 0;
            foreach (Target[] list in targets)
                foreach (Target target in list)
                    called += target.Count;
            Assert.AreEqual(2 * perThread, called);
        }
    }

    [TestFixture]
    public class ObjectPoolTests
    {
        [Test]
        public void PoolIsAStackWithoutDuplicates()
        {
            ObjectPool<List<int>> pool = new ObjectPool<List<int>>();
            List<int> a = new List<int>(), b = new List<int>();
            pool.Put(a);
            pool.Put(b);
            pool.Put(a);
            Assert.AreSame(b, pool.Take());
            Assert.AreSame(a, pool.Take());
            List<int> fresh1 = pool.Take(), fresh2 = pool.Take();
            Assert.AreNotSame(fresh1, fresh2);
            Assert.Throws<ArgumentOutOfRangeException>(() => new ObjectPool<List<int>>(-1));
            Assert.Throws<ArgumentNullException>(() => new ObjectPool<List<int>>(1, null));
            int made = 0;
            ObjectPool<List<int>> counted = new ObjectPool<List<int>>(2, () => { made++; return new List<int>(); });
            Assert.AreEqual(2, made);
            counted.Take(); counted.Take(); counted.Take();
            Assert.AreEqual(3, made);
        }
    }
}
