using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved.Experimental.Director;
using NAssert = NUnit.Framework.Assert;

namespace DirectorNUnitTests
{
    // Records the time and play-state callbacks it receives.
    public class TimedPlayable : Playable
    {
        public readonly List<string> Heard = new List<string>();

        public override void OnSetTime(float localTime) { Heard.Add("time:" + localTime); }
        public override void OnSetPlayState(PlayState newState) { Heard.Add("state:" + newState); }
    }

    // Overrides only the frame callback: time and state changes stop at it, as it has script
    // methods but none for them.
    public class FrameOnlyPlayable : Playable
    {
        public override void ProcessFrame(FrameData info, object playerData) {}
    }

    // Playables as script code builds and queries graphs.
    [TestFixture]
    public class PlayableTests
    {
        readonly List<Playable> m_Made = new List<Playable>();

        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
        }

        [TearDown]
        public void End()
        {
            foreach (Playable playable in m_Made)
                playable.Dispose();
            m_Made.Clear();
        }

        T Make<T>(T playable) where T : Playable
        {
            m_Made.Add(playable);
            return playable;
        }

        Playable Make()
        {
            return Make(new Playable());
        }

        [Test]
        public void NewPlayableHasOneFreeOutputAndPlays()
        {
            Playable node = Make();
            NAssert.AreEqual(0, node.inputCount);
            NAssert.AreEqual(1, node.outputCount);
            NAssert.AreEqual(PlayState.Playing, node.state);
            NAssert.AreEqual(0.0, node.time);
            NAssert.IsNull(node.GetInput(-1));
            NAssert.IsNull(node.GetInput(0));
            NAssert.IsNull(node.GetOutput(0));
        }

        [Test]
        public void ConnectedPortsAnswerWithTheirScriptObjects()
        {
            Playable parent = Make();
            Playable child = Make();
            NAssert.IsTrue(Playable.Connect(child, parent));
            NAssert.AreSame(child, parent.GetInput(0));
            NAssert.AreSame(parent, child.GetOutput(0));
            Playable[] inputs = parent.GetInputs();
            NAssert.AreEqual(1, inputs.Length);
            NAssert.AreSame(child, inputs[0]);
            NAssert.AreEqual(1.0f, parent.GetInputWeight(0));

            Playable.Disconnect(parent, 0);
            NAssert.AreEqual(1, parent.inputCount, "the port stays");
            NAssert.IsNull(parent.GetInput(0));
            NAssert.IsNull(child.GetOutput(0));
        }

        [Test]
        public void NegativeWeightsAreIgnoredAndBadPortsThrow()
        {
            Playable parent = Make();
            Playable.Connect(Make(), parent);
            parent.SetInputWeight(0, 0.25f);
            parent.SetInputWeight(0, -0.5f);
            NAssert.AreEqual(0.25f, parent.GetInputWeight(0));
            NAssert.Throws<IndexOutOfRangeException>(() => parent.GetInputWeight(1));
            NAssert.Throws<IndexOutOfRangeException>(() => parent.SetInputWeight(-1, 1.0f));
        }

        [Test]
        public void ConnectionsThatCloseACycleAreRefused()
        {
            Playable a = Make();
            Playable b = Make();
            Playable c = Make();
            NAssert.IsTrue(Playable.Connect(b, a));
            NAssert.IsTrue(Playable.Connect(c, b));
            Engine.BeginLogCapture();
            bool connected = Playable.Connect(a, c);
            Engine.EndLogCapture();
            NAssert.IsFalse(connected);
            NAssert.AreEqual(0, c.inputCount);
            NAssert.AreEqual(1, Engine.LogEntryCount());
            StringAssert.Contains("would close a cycle", Engine.LogEntryMessage(0));
        }

        [Test]
        public void ListsKeepALongEnoughBackingArray()
        {
            Playable parent = Make();
            Playable.Connect(Make(), parent);
            Playable.Connect(Make(), parent);
            List<Playable> results = new List<Playable>(10);
            for (int i = 0; i < 5; i++)
                results.Add(null);
            parent.GetInputs(results);
            NAssert.AreEqual(2, results.Count);
            NAssert.AreEqual(10, results.Capacity);
            NAssert.AreSame(parent.GetInput(1), results[1]);

            List<Playable> small = new List<Playable>();
            parent.GetInputs(small);
            NAssert.AreEqual(2, small.Count);
            parent.GetOutputs(small);
            NAssert.AreEqual(1, small.Count);
            NAssert.IsNull(small[0]);
        }

        [Test]
        public void EqualityIsTheNativeNodesIdentity()
        {
            Playable a = Make();
            Playable b = Make();
            Playable.Connect(b, a);
            NAssert.IsTrue(a.GetInput(0) == b);
            NAssert.IsFalse(a == b);
            NAssert.IsTrue(a.Equals(a));
            NAssert.IsFalse(a.Equals("text"));
            NAssert.IsTrue((bool)a);
            NAssert.AreNotEqual(a.GetHashCode(), b.GetHashCode());
        }

        [Test]
        public void ReleasedPlayablesCountAsNullAndRaiseGetRef()
        {
            Playable node = new Playable();
            node.Dispose();
            node.Dispose();
            NAssert.IsFalse((bool)node);
            NAssert.IsTrue(node == null);
            NullReferenceException thrown = NAssert.Throws<NullReferenceException>(() => { double t = node.time; });
            StringAssert.Contains("GetRef", thrown.Message);
        }

        [Test]
        public void ScriptOverridesHearTimeAndStateAndOthersStopThem()
        {
            TimedPlayable timed = Make(new TimedPlayable());
            Playable child = Make();
            Playable.Connect(child, timed);
            timed.time = 1.5;
            timed.state = PlayState.Paused;
            CollectionAssert.AreEqual(new[] { "time:1.5", "state:Paused" }, timed.Heard);
            NAssert.AreEqual(PlayState.Paused, timed.state);
            NAssert.AreEqual(PlayState.Paused, child.state, "after its override the inputs are told");

            FrameOnlyPlayable frameOnly = Make(new FrameOnlyPlayable());
            Playable grandchild = Make();
            Playable.Connect(grandchild, frameOnly);
            frameOnly.state = PlayState.Paused;
            NAssert.AreEqual(PlayState.Paused, frameOnly.state);
            NAssert.AreEqual(PlayState.Playing, grandchild.state);

            Playable plain = Make();
            Playable leaf = Make();
            Playable.Connect(leaf, plain);
            plain.state = PlayState.Paused;
            NAssert.AreEqual(PlayState.Paused, leaf.state, "a plain node passes the state on");
        }
    }
}
