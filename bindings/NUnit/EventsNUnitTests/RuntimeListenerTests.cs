using System;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Events;

namespace DerudTesting.Events
{
    // Runtime listeners (delegates): order, adding and removing, changes during an invocation,
    // exceptions, and listeners on engine objects that die.
    [TestFixture]
    public class RuntimeListenerTests
    {
        [SetUp]
        public void ClearJournal()
        {
            EventJournal.Clear();
        }

        static DerudAction Entry(string text)
        {
            return () => EventJournal.Add(text);
        }

        [Test]
        public void EventWithoutListenersDoesNothing()
        {
            DerudEvent evt = new DerudEvent();
            evt.Invoke();
            evt.Invoke();
            Assert.AreEqual("", EventJournal.Joined);
        }

        [Test]
        public void ListenersRunInTheOrderAdded()
        {
            DerudEvent evt = new DerudEvent();
            evt.AddListener(Entry("a"));
            evt.AddListener(Entry("b"));
            evt.AddListener(Entry("c"));
            evt.Invoke();
            Assert.AreEqual("a,b,c", EventJournal.Joined);
        }

        [Test]
        public void SameActionAddedTwiceRunsTwiceAndOneRemovalRemovesBoth()
        {
            DerudEvent evt = new DerudEvent();
            DerudAction a = Entry("a");
            evt.AddListener(a);
            evt.AddListener(Entry("b"));
            evt.AddListener(a);
            evt.Invoke();
            Assert.AreEqual("a,b,a", EventJournal.Joined);

            EventJournal.Clear();
            evt.RemoveListener(a);
            evt.RemoveListener(a);
            evt.Invoke();
            Assert.AreEqual("b", EventJournal.Joined);
        }

        [Test]
        public void RemovingAnActionOfAnotherTargetKeepsTheListener()
        {
            // Same method, other target: a call is found by method and target together.
            Counter first = new Counter();
            Counter second = new Counter();
            DerudEvent evt = new DerudEvent();
            evt.AddListener(first.Increment);
            evt.RemoveListener(second.Increment);
            evt.Invoke();
            Assert.AreEqual(1, first.count);
            Assert.AreEqual(0, second.count);
        }

        [Test]
        public void RemoveAllListenersDropsEveryRuntimeListener()
        {
            DerudEvent<int> evt = new DerudEvent<int>();
            evt.AddListener(v => EventJournal.Add("a" + v));
            evt.AddListener(v => EventJournal.Add("b" + v));
            evt.RemoveAllListeners();
            evt.Invoke(1);
            Assert.AreEqual("", EventJournal.Joined);
            evt.AddListener(v => EventJournal.Add("c" + v));
            evt.Invoke(2);
            Assert.AreEqual("c2", EventJournal.Joined);
        }

        [Test]
        public void ListenerAddedDuringInvokeRunsFromTheNextInvoke()
        {
            DerudEvent evt = new DerudEvent();
            bool added = false;
            evt.AddListener(() =>
            {
                EventJournal.Add("a");
                if (!added)
                {
                    added = true;
                    evt.AddListener(Entry("new"));
                }
            });
            evt.Invoke();
            Assert.AreEqual("a", EventJournal.Joined);
            evt.Invoke();
            Assert.AreEqual("a,a,new", EventJournal.Joined);
        }

        [Test]
        public void ListenerRemovedDuringInvokeStillRunsInThatPass()
        {
            DerudEvent evt = new DerudEvent();
            DerudAction b = Entry("b");
            evt.AddListener(() =>
            {
                EventJournal.Add("a");
                evt.RemoveListener(b);
            });
            evt.AddListener(b);
            evt.Invoke();
            evt.Invoke();
            Assert.AreEqual("a,b,a", EventJournal.Joined);
        }

        [Test]
        public void NestedInvokeOfTheSameEventRunsEveryListenerAndTheOuterPassGoesOn()
        {
            DerudEvent evt = new DerudEvent();
            int depth = 0;
            evt.AddListener(() =>
            {
                EventJournal.Add("a" + depth);
                if (depth == 0)
                {
                    depth++;
                    evt.Invoke();
                    depth--;
                }
            });
            evt.AddListener(() => EventJournal.Add("b" + depth));
            evt.Invoke();
            Assert.AreEqual("a0,a1,b1,b0", EventJournal.Joined);
        }

        [Test]
        public void ExceptionOfAListenerReachesTheCallerAndStopsThePass()
        {
            DerudEvent evt = new DerudEvent();
            DerudAction thrower = () =>
            {
                EventJournal.Add("throw");
                throw new InvalidOperationException("from a listener");
            };
            evt.AddListener(Entry("a"));
            evt.AddListener(thrower);
            evt.AddListener(Entry("b"));
            InvalidOperationException e = Assert.Throws<InvalidOperationException>(() => evt.Invoke());
            Assert.AreEqual("from a listener", e.Message);
            Assert.AreEqual("a,throw", EventJournal.Joined);

            // The event stays usable.
            EventJournal.Clear();
            evt.RemoveListener(thrower);
            evt.Invoke();
            Assert.AreEqual("a,b", EventJournal.Joined);
        }

        [Test]
        public void StaticAndPlainObjectListenersAlwaysRun()
        {
            Counter counter = new Counter();
            DerudEvent evt = new DerudEvent();
            evt.AddListener(ListenerComponent.OnStatic);
            evt.AddListener(counter.Increment);
            evt.Invoke();
            Assert.AreEqual("static", EventJournal.Joined);
            Assert.AreEqual(1, counter.count);
            evt.RemoveListener(ListenerComponent.OnStatic);
            evt.Invoke();
            Assert.AreEqual("static", EventJournal.Joined);
            Assert.AreEqual(2, counter.count);
        }

        [Test]
        public void ListenerOnADestroyedComponentIsSkippedSilentlyAndStaysListed()
        {
            GameObject go = Engine.CreateGameObject("runtime listener target");
            try
            {
                ListenerComponent target = EventTestObjects.AddListener(go, "x-");
                DerudEvent evt = new DerudEvent();
                evt.AddListener(target.OnVoid);
                evt.AddListener(Entry("after"));
                evt.Invoke();
                Assert.AreEqual("x-void,after", EventJournal.Joined);
                // A one-argument event hands a value type on without its array: the same check.
                DerudEvent<float> typed = new DerudEvent<float>();
                typed.AddListener(target.OnFloat);
                typed.Invoke(1.5f);
                Assert.AreEqual("x-void,after,x-float:1.5", EventJournal.Joined);

                Assert.IsTrue(Engine.DestroyImmediate(target.GetInstanceID()));
                EventJournal.Clear();
                evt.Invoke();
                typed.Invoke(2.5f);
                Assert.AreEqual("after", EventJournal.Joined);

                // Still listed: removing it by target and method works.
                evt.RemoveListener(target.OnVoid);
                evt.Invoke();
                Assert.AreEqual("after,after", EventJournal.Joined);
            }
            finally
            {
                Engine.DestroyImmediate(go.GetInstanceID());
            }
        }

        [Test]
        public void ToStringEndsWithTheEventsTypeName()
        {
            DerudEvent<int, string> evt = new DerudEvent<int, string>();
            StringAssert.EndsWith(" " + evt.GetType().FullName, evt.ToString());
        }

        public class Counter
        {
            public int count;

            public void Increment()
            {
                count++;
            }
        }
    }
}
