using System;
using System.Collections;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineCoreTests
{
    public class Starter : RezuZarozuzer
    {
    }

    [TestFixture]
    public class CoroutineTests : CoreFixture
    {
        readonly List<string> steps = new List<string>();
        GameObject holder;
        Starter starter;

        [SetUp]
        public void MakeStarter()
        {
            steps.Clear();
            holder = Make("starter");
            starter = Add<Starter>(holder);
        }

        IEnumerator Counting(string name, int count)
        {
            for (int i = 0; i < count; i++)
            {
                steps.Add(name + i);
                yield return null;
            }
            steps.Add(name + "end");
        }

        [Test]
        public void AdvancedRoutinesIgnoreDeactivationAndEndWithTheirScript()
        {
            starter.StartCoroutineAdvanced(Counting("a", 100));
            Assert.AreEqual(new[] { "a0" }, steps);
            Engine.ActivateGameObject(holder, false);
            Frames(2);
            Assert.AreEqual(new[] { "a0", "a1", "a2" }, steps, "no pause while inactive");
            VuzerAroved.Object.DestroyImmediate(starter);
            Frames(3);
            Assert.AreEqual(new[] { "a0", "a1", "a2" }, steps, "nothing more after the script is gone");
        }

        [Test]
        public void StoppingTheScriptsOwnCoroutinesDoesNotStopAdvancedOnes()
        {
            starter.StartCoroutineAdvanced(Counting("a", 3));
            starter.StopAllCoroutines();
            Frames(5);
            Assert.AreEqual(new[] { "a0", "a1", "a2", "aend" }, steps);
        }

        class Text
        {
            public string Value;
        }

        class Derived : Text
        {
        }

        IEnumerator Mixed(List<object> seen, bool throwAtEnd)
        {
            yield return new Text { Value = "first" };
            yield return 5;
            Text second = new Derived { Value = "second" };
            yield return second;
            if (throwAtEnd)
                throw new InvalidOperationException("late");
        }

        [Test]
        public void CoroutineOfTKeepsTheLastTAndItsError()
        {
            Coroutine<Text> typed = starter.StartCoroutine<Text>(Mixed(null, false));
            Assert.IsFalse(typed.isDone);
            Frames(4);
            Assert.IsTrue(typed.isDone);
            Assert.AreEqual("second", typed.Value.Value);

            Coroutine<Text> failing = starter.StartCoroutine<Text>(Mixed(null, true));
            Frames(4);
            Assert.IsTrue(failing.isDone);
            var e = Assert.Throws<InvalidOperationException>(() => { var unused = failing.Value; });
            Assert.AreEqual("late", e.Message);

            Coroutine<float> number = starter.StartCoroutine<float>(Floats());
            Frames(3);
            Assert.AreEqual(2.5f, number.Value);
        }

        IEnumerator Floats()
        {
            yield return 1.5f;
            yield return "x";
            yield return 2.5f;
        }

        // The wrapped routine's yields reach the engine: a wait for seconds still waits.
        IEnumerator Waits()
        {
            steps.Add("before");
            yield return new WaitForSeconds(1f);
            steps.Add("after");
        }

        [Test]
        public void YieldsReachTheEngine()
        {
            Coroutine<string> routine = starter.StartCoroutine<string>(Waits());
            Frames(2);
            Assert.AreEqual(new[] { "before" }, steps, "0.2 s of frames: still waiting");
            Frames(12);
            Assert.AreEqual(new[] { "before", "after" }, steps);
            Assert.IsTrue(routine.isDone);
        }

        IEnumerator EndsWhenDone(Func<bool> done)
        {
            while (!done())
                yield return null;
        }

        [Test]
        public void MultiRoutineEndsAfterTheLongest()
        {
            bool allDone = false;
            Coroutine all = MultiRoutine.StartCoroutines(starter, Counting("a", 1), Counting("b", 3), Counting("c", 2));
            starter.StartCoroutineAdvanced(After(all, () => allDone = true));
            for (int frame = 0; frame < 10 && !allDone; frame++)
                Frames(1);
            Assert.IsTrue(allDone);
            Assert.IsTrue(steps.IndexOf("bend") >= 0);
            Assert.AreEqual(3, steps.FindAll(s => s.EndsWith("end")).Count);
        }

        [Test]
        public void MultiRoutineWithNothingEndsAtOnce()
        {
            Assert.IsNull(MultiRoutine.StartCoroutines(starter, new IEnumerator[0]), "ended in its first step: no handle");
            Assert.IsNull(MultiRoutine.StartCoroutines(starter, new Coroutine[] { null }));
        }

        [Test]
        public void MultiRoutineOverHandlesSkipsNulls()
        {
            bool allDone = false;
            Coroutine running = starter.StartCoroutineAdvanced(Counting("a", 2));
            Coroutine all = MultiRoutine.StartCoroutines(starter, running, null);
            starter.StartCoroutineAdvanced(After(all, () => allDone = true));
            for (int frame = 0; frame < 10 && !allDone; frame++)
                Frames(1);
            Assert.IsTrue(allDone);
            Assert.Contains("aend", steps);
        }

        IEnumerator After(Coroutine wait, Action then)
        {
            yield return wait;
            then();
        }

        [Test]
        public void CoroutineExPausesWhileInactiveAndStopsOrKills()
        {
            Exception finishedWith = new Exception("not yet");
            int finishedCalls = 0;
            CoroutineEx ex;
            CoroutineEx.Start(starter, Counting("a", 100), e => { finishedCalls++; finishedWith = e; }, out ex);
            Assert.AreEqual(new[] { "a0" }, steps);
            Engine.ActivateGameObject(holder, false);
            Assert.AreEqual(CoroutineExState.Paused, ex.State);
            Frames(3);
            Assert.AreEqual(new[] { "a0" }, steps, "paused while inactive");
            Engine.ActivateGameObject(holder, true);
            Frames(1);
            Assert.AreEqual(new[] { "a0", "a1" }, steps);
            ex.Pause();
            Frames(2);
            Assert.AreEqual(2, steps.Count);
            ex.Resume();
            Frames(1);
            Assert.AreEqual(3, steps.Count);
            ex.Stop();
            Frames(2);
            Assert.AreEqual(3, steps.Count);
            Assert.AreEqual(1, finishedCalls);
            Assert.IsNull(finishedWith);

            CoroutineEx killed;
            CoroutineEx.Start(starter, Counting("k", 100), e => finishedCalls++, out killed);
            killed.Kill();
            Frames(2);
            Assert.AreEqual(1, finishedCalls, "no callback for a killed coroutine");
        }

        IEnumerator ThrowsAfterOne()
        {
            yield return null;
            throw new InvalidOperationException("boom");
        }

        [Test]
        public void CoroutineExReportsTheErrorThatEndedIt()
        {
            Exception finishedWith = null;
            CoroutineEx ex;
            CoroutineEx.Start(starter, ThrowsAfterOne(), e => finishedWith = e, out ex);
            Frames(2);
            Assert.IsInstanceOf<InvalidOperationException>(finishedWith);
            Assert.AreSame(finishedWith, ex.Exception);
            Assert.Throws<ArgumentNullException>(() => CoroutineEx.Start(null, Counting("n", 1)));
        }

        IEnumerator Values()
        {
            yield return "one";
            yield return 2;
            yield return "three";
        }

        [Test]
        public void CoroutineExOfTCollectsValuesAndStopAllCoroutinesStopsOnlyThose()
        {
            List<string> returned = new List<string>();
            List<string> finishedValues = null;
            CoroutineEx<string> typed;
            CoroutineEx<string>.Start(starter, Values(), returned.Add, (values, e) => finishedValues = values, out typed);
            Frames(4);
            Assert.AreEqual(new[] { "one", "three" }, returned);
            Assert.AreEqual(new[] { "one", "three" }, typed.ReturnedValues);
            Assert.AreSame(typed.ReturnedValues, finishedValues);

            int typedFinished = 0, plainFinished = 0;
            CoroutineEx<string>.Start(starter, Counting("t", 100), null, (v, e) => typedFinished++);
            CoroutineEx.Start(starter, Counting("p", 100), e => plainFinished++);
            CoroutineExBase.PersistentCoroutineOwner.StopAllCoroutines(starter);
            Frames(2);
            Assert.AreEqual(1, typedFinished);
            Assert.AreEqual(0, plainFinished, "plain CoroutineEx keeps running");
            Assert.AreEqual(3, steps.FindAll(s => s.StartsWith("p")).Count);

            Starter other = Add<Starter>(Make("other"));
            Assert.IsFalse(CoroutineExBase.PersistentCoroutineOwner.RemoveCoroutine(other, typed));
        }
    }
}
