using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Experimental.Director;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AnimatorNUnitTests
{
    // Records each event the animator fires at it, with the update it came in.
    public class StepReceiver : RezuZarozuzer
    {
        public static readonly List<string> Heard = new List<string>();
        public static int Update;

        void OnStep(AnimationEvent e)
        {
            Heard.Add(Update + " " + e.intParameter + " " + e.isFiredByAnimator + " " + e.isFiredByLegacy + " " +
                      e.animatorStateInfo.IsName("Walk") + " " + e.animatorStateInfo.normalizedTime.ToString("F2") + " " +
                      e.animatorClipInfo.weight.ToString("F2"));
        }

        void OnFloat(float value) { Heard.Add(Update + " float " + value); }
    }

    // Logs, under its object's name, the events it hears and the root-motion callback; a handler
    // given by the test runs on each event.
    public class OrderReceiver : RezuZarozuzer
    {
        public static readonly List<string> Heard = new List<string>();
        public static System.Action<OrderReceiver, AnimationEvent> OnEvent;

        void OnStep(AnimationEvent e)
        {
            Heard.Add(name + " event " + e.intParameter);
            if (OnEvent != null)
                OnEvent(this, e);
        }

        void OnAnimatorMove() { Heard.Add(name + " move"); }
    }

    // Reads, in each event it hears, the animator's root motion of the step that passed it.
    public class DeltaReceiver : RezuZarozuzer
    {
        public static readonly List<float> Seen = new List<float>();

        void OnStep(AnimationEvent e) { Seen.Add(GetComponent<Animator>().deltaPosition.x); }
    }

    // Reads, in each update of its state, the animator's root motion of that update.
    public class DeltaBehaviour : StateMachineBehaviour
    {
        public static readonly List<float> Seen = new List<float>();

        public override void OnStateUpdate(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
        {
            Seen.Add(animator.deltaPosition.x);
        }
    }

    // Animation events of the clips an animator plays: each fires once per loop, when the played
    // range passes its time, carrying its parameter and the animator's state and clip.
    [TestFixture]
    public class AnimatorEventTests
    {
        GameObject m_Object;
        Animator m_Animator;

        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(StepReceiver));
            StepReceiver.Heard.Clear();
            StepReceiver.Update = 0;
            m_Object = new GameObject("Walker");
            m_Animator = m_Object.AddComponent<Animator>();
            Engine.AddScriptComponent(m_Object, typeof(StepReceiver));
        }

        [TearDown]
        public void End()
        {
            if (m_Object != null)
                Object.DestroyImmediate(m_Object);
        }

        static AnimationEvent Event(float time, string function, int intParameter, float floatParameter)
        {
            AnimationEvent e = new AnimationEvent();
            e.time = time;
            e.functionName = function;
            e.intParameter = intParameter;
            e.floatParameter = floatParameter;
            return e;
        }

        // A looping one-second state in steps of 0.2 s: the event at 0.3 lies in the steps that
        // end at 0.4, 1.4 and 2.4 s (updates 2, 7 and 12) and in no other.
        void PlayWalk(AnimationEvent[] events, int updates)
        {
            AnimationClip clip = TestClips.Ramp("Walk", 0f, 1f, 1f);
            clip.events = events;
            m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController("Walker", new[] { "Walk" }, new[] { clip });
            m_Animator.Update(0f);
            for (StepReceiver.Update = 1; StepReceiver.Update <= updates; StepReceiver.Update++)
                m_Animator.Update(0.2f);
        }

        [Test]
        public void AnEventFiresOncePerLoopAtItsTimeWithItsParameter()
        {
            PlayWalk(new[] { Event(0.3f, "OnStep", 7, 0f) }, 15);
            CollectionAssert.AreEqual(new[]
            {
                "2 7 True False True 0.40 1.00",
                "7 7 True False True 1.40 1.00",
                "12 7 True False True 2.40 1.00",
            }, StepReceiver.Heard);
        }

        // A generic walker's motion is ready when its evaluation ends: an event of the step, and
        // its state's update, read the step's move (a walk of one unit a second in steps of
        // 0.2 s), not a move still to come.
        [Test]
        public void EventsAndStateUpdatesReadTheStepsRootMotion()
        {
            Engine.EnsureScriptAsset(typeof(DeltaReceiver));
            Engine.EnsureScriptAsset(typeof(DeltaBehaviour));
            DeltaReceiver.Seen.Clear();
            DeltaBehaviour.Seen.Clear();
            Engine.AddScriptComponent(m_Object, typeof(DeltaReceiver));
            AnimationClip clip = TestClips.Ramp("Walk", 0f, 1f, 1f);
            clip.events = new[] { Event(0.3f, "OnStep", 7, 0f) };
            RuntimeAnimatorController controller = Engine.MakeAnimatorController("Walker", new[] { "Walk" }, new[] { clip });
            NAssert.IsTrue(Engine.AttachStateMachineBehaviour(controller, "Walk", ScriptableObject.CreateInstance<DeltaBehaviour>()));
            m_Animator.runtimeAnimatorController = controller;
            m_Animator.Update(0f);
            DeltaBehaviour.Seen.Clear();
            for (int update = 1; update <= 3; update++)
                m_Animator.Update(0.2f);
            NAssert.AreEqual(1, DeltaReceiver.Seen.Count);
            NAssert.AreEqual(0.2f, DeltaReceiver.Seen[0], 1e-4f, "the event's step");
            NAssert.AreEqual(2, DeltaBehaviour.Seen.Count, "entered in the first update, updated in the two after");
            foreach (float seen in DeltaBehaviour.Seen)
                NAssert.AreEqual(0.2f, seen, 1e-4f, "each update's step");
        }

        // Entering the state opens the played range just before the clip's start, so an event
        // standing at 0 fires with the state's first step (0 to 0.2 s) and not again in the loop.
        [Test]
        public void AnEventAtTheStartFiresOnEntry()
        {
            PlayWalk(new[] { Event(0f, "OnStep", 3, 0f) }, 3);
            CollectionAssert.AreEqual(new[] { "1 3 True False True 0.20 1.00" }, StepReceiver.Heard);
        }

        [Test]
        public void EventsOfOneStepFireInTimeOrderAndNotWithoutFireEvents()
        {
            PlayWalk(new[] { Event(0.7f, "OnFloat", 0, 2.5f), Event(0.65f, "OnFloat", 0, 1.5f) }, 4);
            CollectionAssert.AreEqual(new[] { "4 float 1.5", "4 float 2.5" }, StepReceiver.Heard);

            StepReceiver.Heard.Clear();
            m_Animator.fireEvents = false;
            for (int i = 0; i < 5; i++)
                m_Animator.Update(0.2f);
            NAssert.AreEqual(0, StepReceiver.Heard.Count, "the step from 1.6 s to 1.8 s passes both events unfired");
            m_Animator.fireEvents = true;
            m_Animator.Update(0.2f);
            m_Animator.Update(0.2f);
            NAssert.AreEqual(0, StepReceiver.Heard.Count, "1.8 s to 2.2 s passes no event");
            m_Animator.Update(0.2f);
            m_Animator.Update(0.2f);
            m_Animator.Update(0.2f);
            NAssert.AreEqual(2, StepReceiver.Heard.Count, "2.6 s to 2.8 s passes both again, once each");
        }

        // A paused clip playable that script code moves passes the events of that move once, at
        // the next update; standing still afterwards it passes none, nor the last step it played.
        [Test]
        public void APausedClipPlayableMovedByScriptFiresItsEventsOnce()
        {
            AnimationClip clip = TestClips.Ramp("Walk", 0f, 1f, 1f);
            clip.events = new[] { Event(0.5f, "OnStep", 1, 0f), Event(0.8f, "OnStep", 2, 0f) };
            AnimationClipPlayable played = new AnimationClipPlayable(TestClips.Stored(clip));
            m_Animator.Play(played);
            m_Animator.Update(0f);
            StepReceiver.Update = 1;
            m_Animator.Update(0.3f);
            m_Animator.Update(0.3f);
            NAssert.AreEqual(1, StepReceiver.Heard.Count, "playing from 0.3 s to 0.6 s passes the first event");
            played.state = PlayState.Paused;
            for (StepReceiver.Update = 2; StepReceiver.Update <= 3; StepReceiver.Update++)
                m_Animator.Update(0.2f);
            NAssert.AreEqual(1, StepReceiver.Heard.Count, "paused, its last step is not passed again");
            StepReceiver.Heard.Clear();
            played.time = 0.9;
            NAssert.AreEqual(0.9, played.time, 1e-6);
            for (StepReceiver.Update = 4; StepReceiver.Update <= 7; StepReceiver.Update++)
                m_Animator.Update(0.2f);
            NAssert.AreEqual(1, StepReceiver.Heard.Count, string.Join(" | ", StepReceiver.Heard.ToArray()));
            StringAssert.StartsWith("4 2 ", StepReceiver.Heard[0], "moved from 0.6 s to 0.9 s, once, at the next update");
            NAssert.AreEqual(0.9, played.time, 1e-6, "a paused playable keeps its time");
            played.Dispose();
        }

        // In a frame of the director, every animator's events come before any animator's root
        // motion callback: each handler sees the others evaluated and not yet moved.
        [Test]
        public void EveryAnimatorsEventsComeBeforeAnyRootMove()
        {
            Engine.EnsureScriptAsset(typeof(OrderReceiver));
            OrderReceiver.Heard.Clear();
            OrderReceiver.OnEvent = null;
            var objects = new List<GameObject>();
            foreach (string name in new[] { "First", "Second" })
            {
                GameObject gameObject = new GameObject(name);
                objects.Add(gameObject);
                Engine.AddScriptComponent(gameObject, typeof(OrderReceiver));
                AnimationClip clip = TestClips.Ramp("Walk", 0f, 1f, 1f);
                clip.events = new[] { Event(0.1f, "OnStep", 1, 0f) };
                gameObject.AddComponent<Animator>().runtimeAnimatorController =
                    Engine.MakeAnimatorController(name, new[] { "Walk" }, new[] { clip });
            }
            // The time manager's first frames may step less than asked: frames go on until the
            // one whose step passes the events.
            for (int frame = 0; frame < 20 && !OrderReceiver.Heard.Exists(entry => entry.Contains("event")); ++frame)
            {
                OrderReceiver.Heard.Clear();
                Engine.StepTimeFrames(1, 0.2);
                Engine.RunAnimatorStages();
            }
            string log = string.Join(" | ", OrderReceiver.Heard.ToArray());
            NAssert.AreEqual(4, OrderReceiver.Heard.Count, log);
            CollectionAssert.AreEquivalent(new[] { "First event 1", "Second event 1" }, OrderReceiver.Heard.GetRange(0, 2), log);
            CollectionAssert.AreEquivalent(new[] { "First move", "Second move" }, OrderReceiver.Heard.GetRange(2, 2), log);
            foreach (GameObject gameObject in objects)
                Object.DestroyImmediate(gameObject);
        }

        // Turning events off in a handler lets the events already gathered in that evaluation
        // fire (those of the other clip of the mix too); the next evaluation fires none.
        [Test]
        public void EventsGatheredBeforeFiringIsTurnedOffStillFire()
        {
            Engine.EnsureScriptAsset(typeof(OrderReceiver));
            OrderReceiver.Heard.Clear();
            OrderReceiver.OnEvent = (receiver, e) => receiver.GetComponent<Animator>().fireEvents = false;
            Engine.AddScriptComponent(m_Object, typeof(OrderReceiver));
            AnimationClip walk = TestClips.Ramp("Walk", 0f, 1f, 1f);
            walk.events = new[] { Event(0.1f, "OnStep", 1, 0f) };
            AnimationClip run = TestClips.Ramp("Run", 0f, 3f, 1f);
            run.events = new[] { Event(0.1f, "OnStep", 2, 0f) };
            AnimationMixerPlayable mixer = new AnimationMixerPlayable();
            mixer.SetInputs(new[] { TestClips.Stored(walk), TestClips.Stored(run) });
            mixer.SetInputWeight(0, 0.5f);
            mixer.SetInputWeight(1, 0.5f);
            m_Animator.Play(mixer);
            m_Animator.Update(0f);
            OrderReceiver.Heard.Clear();
            m_Animator.Update(0.2f);
            string log = string.Join(" | ", OrderReceiver.Heard.ToArray());
            CollectionAssert.AreEquivalent(new[] { "Walker event 1", "Walker event 2", "Walker move" }, OrderReceiver.Heard, log);
            NAssert.IsFalse(m_Animator.fireEvents);
            OrderReceiver.Heard.Clear();
            m_Animator.Update(1f);
            CollectionAssert.AreEqual(new[] { "Walker move" }, OrderReceiver.Heard);
            OrderReceiver.OnEvent = null;
            mixer.Dispose();
        }
    }
}
