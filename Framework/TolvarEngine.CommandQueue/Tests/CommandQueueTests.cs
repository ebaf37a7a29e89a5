using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;

namespace TolvarEngineCommandQueueTests
{
    [TestFixture]
    public class CommandQueueTests
    {
        class Probe : Command
        {
            public readonly List<string> Log;
            public readonly string Name;
            public Probe(List<string> log, string name, bool canRun, Action<Command> action)
            {
                Log = log;
                Name = name;
                Init(() => canRun, c => { log.Add("run " + name); if (action != null) action(c); });
            }
            public override void Dispose() { Log.Add("dispose " + Name); base.Dispose(); }
        }

        List<string> log;
        List<bool> outcomes;
        CommandQueue queue;

        [SetUp]
        public void MakeQueue()
        {
            log = new List<string>();
            outcomes = new List<bool>();
            queue = new CommandQueue();
            queue.OnCommandQueueCompleted += outcomes.Add;
        }

        [Test]
        public void AnEmptyQueueCompletesAtOnce()
        {
            queue.Start();
            Assert.AreEqual(new[] { true }, outcomes);
        }

        [Test]
        public void CommandsThatCannotRunAreDroppedAndTheRestRunInTurn()
        {
            queue.AddCommand(new Probe(log, "a", false, null));
            queue.AddCommand(new Probe(log, "b", true, null));
            queue.AddCommand(new Probe(log, "c", true, null));
            queue.Start();
            Assert.AreEqual(new[] { "dispose a", "run b" }, log);
            queue.CommandCompleted(true);
            Assert.AreEqual(new[] { "dispose a", "run b", "dispose b", "run c" }, log);
            Assert.IsTrue(queue.IsEmpty, "the running command does not count");
            Assert.AreEqual(0, outcomes.Count);
            queue.CommandCompleted(true);
            Assert.AreEqual(new[] { true }, outcomes);
        }

        [Test]
        public void ACommandReportingInsideItsActionStartsTheNextInTheSameCall()
        {
            queue.AddCommand(c => { log.Add("first"); c.CommandCompleted(true); });
            queue.AddCommand(c => { log.Add("second"); c.CommandCompleted(true); });
            queue.Start();
            Assert.AreEqual(new[] { "first", "second" }, log);
            Assert.AreEqual(new[] { true }, outcomes);
        }

        [Test]
        public void AFailureDisposesTheRestWithoutRunningThem()
        {
            queue.AddCommand(new Probe(log, "a", true, c => c.CommandCompleted(false)));
            queue.AddCommand(new Probe(log, "b", true, null));
            queue.AddCommand(new Probe(log, "c", true, null));
            queue.Start();
            Assert.AreEqual(new[] { "run a", "dispose a", "dispose b", "dispose c" }, log);
            Assert.AreEqual(new[] { false }, outcomes);
            Assert.IsTrue(queue.IsEmpty);
        }

        [Test]
        public void DisposeWhileRunningRaisesNothing()
        {
            queue.AddCommand(new Probe(log, "a", true, null));
            queue.AddCommand(new Probe(log, "b", true, null));
            queue.Start();
            queue.Dispose();
            Assert.AreEqual(new[] { "run a", "dispose b", "dispose a" }, log);
            Assert.AreEqual(0, outcomes.Count);
            Assert.IsTrue(queue.IsEmpty);
        }

        [Test]
        public void LateOrStrayReportsAreWarnedAndIgnored()
        {
            Command first = null;
            queue.AddCommand(c => first = c);
            queue.AddCommand(c => { });
            queue.Start();
            first.CommandCompleted(true);
            Engine.BeginScriptComponentLog();
            string[] lines;
            try
            {
                first.CommandCompleted(true);
            }
            finally
            {
                lines = Engine.EndScriptComponentLog();
            }
            Assert.IsTrue(Array.Exists(lines, l => l.Contains(CommandQueueTexts.NotCurrentCommand)), string.Join("\n", lines));
            Assert.AreEqual(0, outcomes.Count, "the second command still runs");
            queue.CommandCompleted(true);
            Assert.AreEqual(new[] { true }, outcomes);
            Assert.Throws<InvalidOperationException>(() => queue.CommandCompleted(true));

            // A finished queue can be refilled and started again.
            queue.AddCommand(c => c.CommandCompleted(true));
            queue.Start();
            Assert.AreEqual(new[] { true, true }, outcomes);
        }
    }
}
