using System;
using System.Collections.Generic;
using System.Linq;
using System.Threading;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Experimental.Director;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AnimatorNUnitTests
{
    // Records the messages of the state it is attached to, by its own identity.
    public class LoggingBehaviour : StateMachineBehaviour
    {
        public static readonly List<string> Log = new List<string>();

        public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
        {
            Log.Add("enter " + (stateInfo.IsName("Pressed") ? "Pressed" : "?") + " " + layerIndex + " " + GetInstanceID());
        }

        public override void OnStateExit(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
        {
            Log.Add("exit " + (stateInfo.IsName("Pressed") ? "Pressed" : "?") + " " + GetInstanceID());
        }
    }

    [SharedBetweenAnimators]
    public class SharedBehaviour : StateMachineBehaviour
    {
    }

    // Behaviours attached to controller states: a copy per animator unless shared, called on
    // entering and leaving their state.
    [TestFixture]
    public class StateMachineBehaviourTests
    {
        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(LoggingBehaviour));
            Engine.EnsureScriptAsset(typeof(SharedBehaviour));
            LoggingBehaviour.Log.Clear();
        }

        [Test]
        public void BehavioursAreCopiedPerAnimatorUnlessSharedAndHearTheirState()
        {
            RuntimeAnimatorController controller = Engine.MakeAnimatorController(
                "Button", new[] { "Normal", "Pressed" }, new[] { TestClips.Ramp("Normal", 0f, 1f, 1f), TestClips.Ramp("Pressed", 0f, 1f, 0.5f) });
            LoggingBehaviour logging = ScriptableObject.CreateInstance<LoggingBehaviour>();
            SharedBehaviour shared = ScriptableObject.CreateInstance<SharedBehaviour>();
            NAssert.IsTrue(Engine.AttachStateMachineBehaviour(controller, "Pressed", logging));
            NAssert.IsTrue(Engine.AttachStateMachineBehaviour(controller, "Normal", shared));

            GameObject gameObject = new GameObject("Button");
            Animator animator = gameObject.AddComponent<Animator>();
            animator.runtimeAnimatorController = controller;
            LoggingBehaviour copy = animator.GetBehaviour<LoggingBehaviour>();
            NAssert.IsNotNull(copy);
            NAssert.AreNotSame(logging, copy, "each animator gets its own copy");
            NAssert.AreEqual((HideFlags)61, copy.hideFlags);
            NAssert.AreSame(shared, animator.GetBehaviour<SharedBehaviour>(), "a shared behaviour is the controller's own");
            NAssert.AreEqual(2, animator.GetBehaviours<StateMachineBehaviour>().Length);
            NAssert.AreEqual(0, animator.GetBehaviours<LoggingBehaviourSubclass>().Length);

            animator.Update(0f);
            animator.SetTrigger("Pressed");
            animator.Update(0.1f);
            animator.Update(0.3f);
            animator.Update(0.3f);
            NAssert.AreEqual(string.Join(" | ", new[] { "enter Pressed 0 " + copy.GetInstanceID(), "exit Pressed " + copy.GetInstanceID() }),
                             string.Join(" | ", LoggingBehaviour.Log.ToArray()));
            Object.DestroyImmediate(gameObject);
            NAssert.IsTrue(copy == null, "the copy goes with its animator");
            NAssert.IsFalse(logging == null);
        }

        // A script's graph holds this animator's copies of its controller's behaviours as the
        // animator's own controller does: clearing the animator's data drops them, and they are
        // made afresh from the controller as it is then.
        [Test]
        public void AScriptGraphsBehaviourCopiesGoWithTheAnimatorsData()
        {
            // Waking up again, the animator has forgotten the graph: the script plays it again.
            var cases = new[]
            {
                new { Name = "deactivated", Count = 1, Clear = (Action<Animator, AnimatorControllerPlayable, RuntimeAnimatorController>)((a, n, c) =>
                {
                    a.gameObject.SetActive(false);
                    a.gameObject.SetActive(true);
                    a.Play(n);
                }) },
                new { Name = "controller changed", Count = 2, Clear = (Action<Animator, AnimatorControllerPlayable, RuntimeAnimatorController>)((a, n, c) =>
                    NAssert.IsTrue(Engine.AttachStateMachineBehaviour(c, "Normal", ScriptableObject.CreateInstance<LoggingBehaviourSubclass>()))) },
            };
            foreach (var c in cases)
            {
                RuntimeAnimatorController controller = Engine.MakeAnimatorController(
                    "Button", new[] { "Normal", "Pressed" }, new[] { TestClips.Ramp("Normal", 0f, 1f, 1f), TestClips.Ramp("Pressed", 0f, 1f, 0.5f) });
                NAssert.IsTrue(Engine.AttachStateMachineBehaviour(controller, "Pressed", ScriptableObject.CreateInstance<LoggingBehaviour>()));
                GameObject gameObject = new GameObject("Button");
                Animator animator = gameObject.AddComponent<Animator>();
                AnimatorControllerPlayable node = new AnimatorControllerPlayable(controller);
                animator.Play(node);
                animator.Update(0f);
                LoggingBehaviour before = animator.GetBehaviour<LoggingBehaviour>();
                NAssert.IsNotNull(before, c.Name);

                c.Clear(animator, node, controller);
                animator.Update(0f);
                LoggingBehaviour[] after = animator.GetBehaviours<LoggingBehaviour>();
                NAssert.AreEqual(c.Count, after.Length, c.Name + ": the controller's behaviours as they are now");
                NAssert.IsTrue(before == null, c.Name + ": the old copy is destroyed");
                foreach (LoggingBehaviour copy in after)
                    NAssert.AreEqual((HideFlags)61, copy.hideFlags, c.Name);
                Object.DestroyImmediate(gameObject);
                node.Dispose();
            }
        }
    }

    // Records the normalized time each message of its state reports.
    public class TimeLoggingBehaviour : StateMachineBehaviour
    {
        public static readonly List<string> Log = new List<string>();

        public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
        {
            Log.Add("enter " + stateInfo.normalizedTime.ToString("0.###"));
        }

        public override void OnStateExit(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
        {
            Log.Add("exit " + stateInfo.normalizedTime.ToString("0.###") + " " + stateInfo.IsName("Pressed"));
        }
    }

    // The state a transition leaves reports itself played through.
    [TestFixture]
    public class StateExitTimeTests
    {
        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(TimeLoggingBehaviour));
            TimeLoggingBehaviour.Log.Clear();
        }

        [Test]
        public void TheExitedStateReportsNormalizedTimeOne()
        {
            RuntimeAnimatorController controller = Engine.MakeAnimatorController(
                "Button", new[] { "Normal", "Pressed" }, new[] { TestClips.Ramp("Normal", 0f, 1f, 1f), TestClips.Ramp("Pressed", 0f, 1f, 0.5f) });
            NAssert.IsTrue(Engine.AttachStateMachineBehaviour(controller, "Pressed", ScriptableObject.CreateInstance<TimeLoggingBehaviour>()));
            GameObject gameObject = new GameObject("Button");
            Animator animator = gameObject.AddComponent<Animator>();
            animator.runtimeAnimatorController = controller;
            animator.Update(0f);
            animator.SetTrigger("Pressed");
            animator.Update(0.1f);
            animator.Update(0.3f);
            animator.Update(0.3f);
            NAssert.AreEqual(2, TimeLoggingBehaviour.Log.Count, string.Join(" | ", TimeLoggingBehaviour.Log.ToArray()));
            NAssert.AreEqual("exit 1 True", TimeLoggingBehaviour.Log[1]);
            Object.DestroyImmediate(gameObject);
        }
    }

    public class LoggingBehaviourSubclass : LoggingBehaviour
    {
    }

    // Logs the state messages it overrides; the move in its long form, with the playable.
    public class MoveLoggingBehaviour : StateMachineBehaviour
    {
        public static readonly List<string> Log = new List<string>();

        public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex) { Log.Add("enter"); }
        public override void OnStateUpdate(Animator animator, AnimatorStateInfo stateInfo, int layerIndex) { Log.Add("update"); }
        public override void OnStateMove(Animator animator, AnimatorStateInfo stateInfo, int layerIndex, AnimatorControllerPlayable controller)
        {
            Log.Add("move " + stateInfo.IsName("Walk") + " " + layerIndex + " " + (controller == null));
        }
    }

    // Overrides the move and throws there: it takes nothing over.
    public class ThrowingMoveBehaviour : StateMachineBehaviour
    {
        public override void OnStateMove(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
        {
            throw new InvalidOperationException("no move");
        }
    }

    public class MoveLogger : RezuZarozuzer
    {
        void OnAnimatorMove() { MoveLoggingBehaviour.Log.Add("OnAnimatorMove"); }
    }

    // OnStateMove: after the state's enter or update and after "OnAnimatorMove", once per update;
    // a behaviour that overrides it takes the root motion over, one that does not leaves it.
    [TestFixture]
    public class StateMoveTests
    {
        GameObject m_Object;
        Animator m_Animator;

        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(MoveLoggingBehaviour));
            Engine.EnsureScriptAsset(typeof(LoggingBehaviour));
            Engine.EnsureScriptAsset(typeof(MoveLogger));
            Engine.EnsureScriptAsset(typeof(ThrowingMoveBehaviour));
            MoveLoggingBehaviour.Log.Clear();
            m_Object = new GameObject("Walker");
            m_Animator = m_Object.AddComponent<Animator>();
        }

        [TearDown]
        public void End()
        {
            Object.DestroyImmediate(m_Object);
        }

        void GiveWalk(StateMachineBehaviour behaviour)
        {
            RuntimeAnimatorController controller = Engine.MakeAnimatorController(
                "Walker", new[] { "Walk" }, new[] { TestClips.Ramp("Walk", 0f, 1f, 1f) });
            NAssert.IsTrue(Engine.AttachStateMachineBehaviour(controller, "Walk", behaviour));
            m_Animator.runtimeAnimatorController = controller;
        }

        // Each update: the state's own messages (whichever the state machine left), then
        // "OnAnimatorMove", then the move, once.
        [Test]
        public void TheMoveComesAfterTheStatesMessagesAndOnAnimatorMove()
        {
            GiveWalk(ScriptableObject.CreateInstance<MoveLoggingBehaviour>());
            Engine.AddScriptComponent(m_Object, typeof(MoveLogger));
            var heard = new List<string>();
            foreach (float step in new[] { 0f, 0.25f, 0.25f, 0.25f })
            {
                MoveLoggingBehaviour.Log.Clear();
                m_Animator.Update(step);
                string[] log = MoveLoggingBehaviour.Log.ToArray();
                NAssert.GreaterOrEqual(log.Length, 2, string.Join(" | ", log));
                CollectionAssert.AreEqual(new[] { "OnAnimatorMove", "move True 0 True" }, new[] { log[log.Length - 2], log[log.Length - 1] },
                                          string.Join(" | ", log));
                for (int k = 0; k < log.Length - 2; k++)
                    NAssert.IsTrue(log[k] == "enter" || log[k] == "update", string.Join(" | ", log));
                heard.AddRange(log);
            }
            NAssert.AreEqual(1, heard.FindAll(x => x == "enter").Count, "the state is entered once");
        }

        // A state entered on the first update is updated on every one after it: the first
        // evaluation ends with that update.
        [Test]
        public void AStateIsEnteredOnceAndUpdatedOnEveryLaterUpdate()
        {
            GiveWalk(ScriptableObject.CreateInstance<MoveLoggingBehaviour>());
            var heard = new List<string>();
            foreach (float step in new[] { 0f, 0.25f, 0.25f, 0.25f, 0.25f })
            {
                MoveLoggingBehaviour.Log.Clear();
                m_Animator.Update(step);
                heard.Add(string.Join(" ", MoveLoggingBehaviour.Log.FindAll(x => x == "enter" || x == "update")));
            }
            string all = string.Join(" | ", heard);
            NAssert.AreEqual(1, heard.FindAll(x => x.Contains("enter")).Count, "the state is entered once: " + all);
            for (int frame = heard.Count - 3; frame < heard.Count; frame++)
                NAssert.AreEqual("update", heard[frame], "frame " + frame + ": " + all);
        }

        // A behaviour whose move ran through takes the root motion over; one without a move, or
        // whose move threw (the exception logged), leaves it to the animator.
        [Test]
        public void ABehaviourOverridingTheMoveTakesTheRootMotion()
        {
            var cases = new[]
            {
                new { Behaviour = (StateMachineBehaviour)ScriptableObject.CreateInstance<MoveLoggingBehaviour>(), X = 0f, Throws = false },
                new { Behaviour = (StateMachineBehaviour)ScriptableObject.CreateInstance<LoggingBehaviour>(), X = 0.5f, Throws = false },
                new { Behaviour = (StateMachineBehaviour)ScriptableObject.CreateInstance<ThrowingMoveBehaviour>(), X = 0.5f, Throws = true },
            };
            foreach (var c in cases)
            {
                m_Object.transform.localPosition = Vector3.zero;
                GiveWalk(c.Behaviour);
                m_Animator.applyRootMotion = true;
                string[] logged = Engine.LoggedDuring(() =>
                {
                    m_Animator.Update(0f);
                    m_Animator.Update(0.5f);
                });
                string name = c.Behaviour.GetType().Name;
                NAssert.AreEqual(c.X, m_Object.transform.localPosition.x, 1e-4f, name);
                NAssert.AreEqual(c.Throws, logged.Any(m => m.Contains("no move")), name + ": " + string.Join(" | ", logged));
            }
        }
    }

    // Logs the state machine messages in both forms: the short one's hash, the long one's playable.
    public class SubMachineBehaviour : StateMachineBehaviour
    {
        public static readonly List<string> Log = new List<string>();

        public override void OnStateMachineEnter(Animator animator, int stateMachinePathHash)
        {
            Log.Add("machine enter " + (stateMachinePathHash == Animator.StringToHash("Base Layer.Sub")));
        }
    }

    public class LongSubMachineBehaviour : StateMachineBehaviour
    {
        public override void OnStateMachineEnter(Animator animator, int stateMachinePathHash, AnimatorControllerPlayable controller)
        {
            SubMachineBehaviour.Log.Add("long machine enter " + (stateMachinePathHash == Animator.StringToHash("Base Layer.Sub")) + " " +
                                        (controller == null));
        }
    }

    // Overloads of the state machine message with other parameter types beside the long form's
    // override: only the override hears the entry.
    public class OverloadedSubMachineBehaviour : StateMachineBehaviour
    {
        public void OnStateMachineEnter(Animator animator, float stateMachinePathHash) { SubMachineBehaviour.Log.Add("float " + stateMachinePathHash); }
        public void OnStateMachineEnter(Animator animator, int stateMachinePathHash, string note) { SubMachineBehaviour.Log.Add("note " + note); }
        public override void OnStateMachineEnter(Animator animator, int stateMachinePathHash, AnimatorControllerPlayable controller)
        {
            SubMachineBehaviour.Log.Add("long machine enter " + (stateMachinePathHash == Animator.StringToHash("Base Layer.Sub")) + " " +
                                        (controller == null));
        }
    }

    // Steers the entry it hears: sets "Deep" on the playable it is given (the animator's own
    // controller when none), or takes the animator's controller away.
    public class SteeringSubMachineBehaviour : StateMachineBehaviour
    {
        public static readonly List<string> Log = new List<string>();
        public static int MainThread;
        public static bool TearDown;
        public static bool DestroyController;

        public override void OnStateMachineEnter(Animator animator, int stateMachinePathHash, AnimatorControllerPlayable controller)
        {
            Log.Add("enter on main " + (Thread.CurrentThread.ManagedThreadId == MainThread));
            if (DestroyController)
                Object.DestroyImmediate(controller != null ? controller.animatorController : animator.runtimeAnimatorController);
            else if (TearDown)
                animator.runtimeAnimatorController = null;
            else if (controller != null)
                controller.SetBool("Deep", true);
            else
                animator.SetBool("Deep", true);
        }
    }

    // The entry's behaviours hear it inside the update that passes it: what they set steers that
    // entry's transitions, and taking the controller away ends the update.
    [TestFixture]
    public class StateMachineEnterSteeringTests
    {
        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(SteeringSubMachineBehaviour));
            SteeringSubMachineBehaviour.Log.Clear();
            SteeringSubMachineBehaviour.MainThread = Thread.CurrentThread.ManagedThreadId;
            SteeringSubMachineBehaviour.TearDown = false;
            SteeringSubMachineBehaviour.DestroyController = false;
        }

        static RuntimeAnimatorController SteeredController()
        {
            RuntimeAnimatorController controller = Engine.MakeSubStateMachineController(
                "Steered", new[] { TestClips.Ramp("Idle", 0f, 1f, 1f), TestClips.Ramp("Inside", 1f, 2f, 1f), TestClips.Ramp("Deep", 2f, 3f, 1f) });
            NAssert.IsNotNull(controller);
            NAssert.IsTrue(Engine.AttachStateMachineBehaviour(controller, "Sub", ScriptableObject.CreateInstance<SteeringSubMachineBehaviour>()));
            return controller;
        }

        [Test]
        public void AParameterSetOnEnteringSteersThatEntry()
        {
            foreach (bool scriptMade in new[] { false, true })
            {
                SteeringSubMachineBehaviour.Log.Clear();
                GameObject gameObject = new GameObject("Steered");
                Animator animator = gameObject.AddComponent<Animator>();
                AnimatorControllerPlayable node = null;
                if (scriptMade)
                {
                    node = new AnimatorControllerPlayable(SteeredController());
                    animator.Play(node);
                }
                else
                    animator.runtimeAnimatorController = SteeredController();
                animator.Update(0f);
                animator.Update(0.5f);
                NAssert.AreEqual(0, SteeringSubMachineBehaviour.Log.Count, "still in Idle");
                animator.Update(0.6f);
                CollectionAssert.AreEqual(new[] { "enter on main True" }, SteeringSubMachineBehaviour.Log);
                AnimatorStateInfo state = scriptMade ? node.GetCurrentAnimatorStateInfo(0) : animator.GetCurrentAnimatorStateInfo(0);
                NAssert.IsTrue(state.IsName("Deep"), scriptMade ? "script-made playable" : "animator's controller");
                Object.DestroyImmediate(gameObject);
                if (node != null)
                    node.Dispose();
            }
        }

        [Test]
        public void TheDirectorsFramesSteerTheEntryOnTheMainThread()
        {
            GameObject gameObject = new GameObject("Steered");
            Animator animator = gameObject.AddComponent<Animator>();
            animator.runtimeAnimatorController = SteeredController();
            for (int frame = 0; frame < 40 && SteeringSubMachineBehaviour.Log.Count == 0; ++frame)
            {
                Engine.StepTimeFrames(1, 0.2);
                Engine.RunAnimatorStages();
            }
            CollectionAssert.AreEqual(new[] { "enter on main True" }, SteeringSubMachineBehaviour.Log);
            NAssert.IsTrue(animator.GetCurrentAnimatorStateInfo(0).IsName("Deep"));
            Object.DestroyImmediate(gameObject);
        }

        [Test]
        public void TakingTheControllerAwayOnEnteringEndsTheUpdate()
        {
            SteeringSubMachineBehaviour.TearDown = true;
            GameObject gameObject = new GameObject("Steered");
            Animator animator = gameObject.AddComponent<Animator>();
            animator.runtimeAnimatorController = SteeredController();
            animator.Update(0f);
            animator.Update(0.5f);
            animator.Update(0.6f);
            CollectionAssert.AreEqual(new[] { "enter on main True" }, SteeringSubMachineBehaviour.Log);
            NAssert.IsNull(animator.runtimeAnimatorController);
            NAssert.AreEqual(0, animator.GetCurrentAnimatorStateInfo(0).fullPathHash);
            animator.Update(0.1f);
            NAssert.AreEqual(1, SteeringSubMachineBehaviour.Log.Count);
            Object.DestroyImmediate(gameObject);
        }

        [Test]
        public void DestroyingTheControllerOnEnteringEndsTheUpdate()
        {
            SteeringSubMachineBehaviour.DestroyController = true;
            foreach (bool scriptMade in new[] { false, true })
            {
                SteeringSubMachineBehaviour.Log.Clear();
                GameObject gameObject = new GameObject("Steered");
                Animator animator = gameObject.AddComponent<Animator>();
                AnimatorControllerPlayable node = null;
                if (scriptMade)
                {
                    node = new AnimatorControllerPlayable(SteeredController());
                    animator.Play(node);
                }
                else
                    animator.runtimeAnimatorController = SteeredController();
                animator.Update(0f);
                animator.Update(0.5f);
                animator.Update(0.6f);
                CollectionAssert.AreEqual(new[] { "enter on main True" }, SteeringSubMachineBehaviour.Log);
                AnimatorStateInfo state = scriptMade ? node.GetCurrentAnimatorStateInfo(0) : animator.GetCurrentAnimatorStateInfo(0);
                NAssert.AreEqual(0, state.fullPathHash, scriptMade ? "script-made playable" : "animator's controller");
                if (scriptMade)
                    NAssert.AreEqual(0, node.layerCount);
                animator.Update(0.1f);
                NAssert.AreEqual(1, SteeringSubMachineBehaviour.Log.Count);
                Object.DestroyImmediate(gameObject);
                if (node != null)
                    node.Dispose();
            }
        }
    }

    // Entering a sub state machine through its entry calls its behaviours' OnStateMachineEnter,
    // on the main thread within the update that goes in.
    [TestFixture]
    public class StateMachineEnterTests
    {
        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(SubMachineBehaviour));
            Engine.EnsureScriptAsset(typeof(LongSubMachineBehaviour));
            Engine.EnsureScriptAsset(typeof(OverloadedSubMachineBehaviour));
            SubMachineBehaviour.Log.Clear();
        }

        [Test]
        public void GoingIntoASubStateMachineCallsItsEnterInEitherForm()
        {
            var cases = new[]
            {
                new { Behaviour = (StateMachineBehaviour)ScriptableObject.CreateInstance<SubMachineBehaviour>(), Heard = "machine enter True" },
                new { Behaviour = (StateMachineBehaviour)ScriptableObject.CreateInstance<LongSubMachineBehaviour>(), Heard = "long machine enter True True" },
                new { Behaviour = (StateMachineBehaviour)ScriptableObject.CreateInstance<OverloadedSubMachineBehaviour>(), Heard = "long machine enter True True" },
            };
            foreach (var c in cases)
            {
                SubMachineBehaviour.Log.Clear();
                RuntimeAnimatorController controller = Engine.MakeSubStateMachineController(
                    "Nested", new[] { TestClips.Ramp("Idle", 0f, 1f, 1f), TestClips.Ramp("Inside", 1f, 2f, 1f) });
                NAssert.IsNotNull(controller);
                NAssert.IsTrue(Engine.AttachStateMachineBehaviour(controller, "Sub", c.Behaviour));
                GameObject gameObject = new GameObject("Nested");
                Animator animator = gameObject.AddComponent<Animator>();
                animator.runtimeAnimatorController = controller;
                animator.Update(0f);
                animator.Update(0.5f);
                NAssert.AreEqual(0, SubMachineBehaviour.Log.Count, "still in Idle");
                animator.Update(0.6f);
                CollectionAssert.AreEqual(new[] { c.Heard }, SubMachineBehaviour.Log);
                NAssert.IsTrue(animator.GetCurrentAnimatorStateInfo(0).IsName("Inside"));
                Object.DestroyImmediate(gameObject);
            }
        }

        // A message the state machines report that no method answers is skipped for each
        // behaviour it would reach, with a warning on the animator; the animator plays on.
        [Test]
        public void AnUnknownMessageWarnsOnTheAnimatorAndReachesNoBehaviour()
        {
            RuntimeAnimatorController controller = Engine.MakeSubStateMachineController(
                "Nested", new[] { TestClips.Ramp("Idle", 0f, 1f, 1f), TestClips.Ramp("Inside", 1f, 2f, 1f) });
            NAssert.IsTrue(Engine.AttachStateMachineBehaviour(controller, "Sub", ScriptableObject.CreateInstance<SubMachineBehaviour>()));
            GameObject gameObject = new GameObject("Nested");
            Animator animator = gameObject.AddComponent<Animator>();
            animator.runtimeAnimatorController = controller;
            animator.Update(0f);
            // Entry and exit at once, with a bit beyond every message.
            Engine.BeginLogCapture();
            NAssert.IsTrue(Engine.ReportStateMachineMessage(animator, Animator.StringToHash("Base Layer.Sub"), 0, 0xE0));
            Engine.EndLogCapture();
            NAssert.AreEqual(1, Engine.LogEntryCount());
            NAssert.AreEqual("Unknow Message ID: e0", Engine.LogEntryMessage(0));
            NAssert.AreEqual(animator.GetInstanceID(), Engine.LogEntryInstanceID(0));
            NAssert.AreEqual(0, SubMachineBehaviour.Log.Count);
            animator.Update(0.5f);
            animator.Update(0.6f);
            CollectionAssert.AreEqual(new[] { "machine enter True" }, SubMachineBehaviour.Log, "the real entry is heard");
            Object.DestroyImmediate(gameObject);
        }
    }
}

namespace AnimatorNUnitTests
{
    // Overloads of the messages with other parameter types, each declared before the override it
    // stands beside: only the overrides hear the state.
    public class OverloadedBehaviour : StateMachineBehaviour
    {
        public static readonly List<string> Log = new List<string>();

        public void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, float weight) { Log.Add("enter " + weight); }
        public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
        {
            Log.Add("enter layer " + layerIndex + " " + stateInfo.IsName("Pressed"));
        }

        public void OnStateExit(Animator animator, AnimatorStateInfo stateInfo, int layerIndex, string note) { Log.Add("exit note " + note); }
        public override void OnStateExit(Animator animator, AnimatorStateInfo stateInfo, int layerIndex, AnimatorControllerPlayable controller)
        {
            Log.Add("exit layer " + layerIndex + " " + (controller == null));
        }

        // No override at all: the update has no receiver.
        public void OnStateUpdate(Animator animator, AnimatorStateInfo stateInfo, float weight) { Log.Add("update " + weight); }
    }

    [TestFixture]
    public class BehaviourOverloadTests
    {
        [Test]
        public void OnlyTheMethodsOfTheMessagesSignatureAreCalled()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(OverloadedBehaviour));
            OverloadedBehaviour.Log.Clear();
            RuntimeAnimatorController controller = Engine.MakeAnimatorController(
                "Overloads", new[] { "Normal", "Pressed" }, new[] { TestClips.Ramp("Normal", 0f, 1f, 1f), TestClips.Ramp("Pressed", 0f, 1f, 0.5f) });
            NAssert.IsTrue(Engine.AttachStateMachineBehaviour(controller, "Pressed", ScriptableObject.CreateInstance<OverloadedBehaviour>()));
            GameObject gameObject = new GameObject("Overloads");
            Animator animator = gameObject.AddComponent<Animator>();
            animator.runtimeAnimatorController = controller;
            animator.Update(0f);
            animator.SetTrigger("Pressed");
            animator.Update(0.1f);
            animator.Update(0.3f);
            animator.Update(0.3f);
            Object.DestroyImmediate(gameObject);
            NAssert.AreEqual("enter layer 0 True | exit layer 0 True", string.Join(" | ", OverloadedBehaviour.Log.ToArray()));
        }
    }
    // Overrides of some state messages, in both forms, beside an overload no state message takes.
    public class SlotBehaviour : StateMachineBehaviour
    {
        public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex) {}
        public void OnStateExit(int unrelated) {}
        public override void OnStateMove(Animator animator, AnimatorStateInfo stateInfo, int layerIndex, AnimatorControllerPlayable controller) {}
        public override void OnStateMachineExit(Animator animator, int stateMachinePathHash, AnimatorControllerPlayable controller) {}
    }

    public class SlotBehaviourSubclass : SlotBehaviour
    {
        public override void OnStateUpdate(Animator animator, AnimatorStateInfo stateInfo, int layerIndex) {}
        public override void OnStateMachineEnter(Animator animator, int stateMachinePathHash) {}
    }

    public class StateNamedComponent : RezuZarozuzer
    {
        void Update() {}
    }

    // The animator names the state message slots of every script cache at its class
    // initialisation: a behaviour class's cache holds its overrides there (the base class's empty
    // methods and other overloads are none), and the animator calls what the slots hold.
    [TestFixture]
    public class StateMessageSlotTests
    {
        [TestCase(typeof(SlotBehaviour), "OnStateEnter/3 - - OnStateMove/4 - - OnStateMachineExit/3")]
        [TestCase(typeof(SlotBehaviourSubclass), "OnStateEnter/3 - OnStateUpdate/3 OnStateMove/4 - OnStateMachineEnter/2 OnStateMachineExit/3")]
        [TestCase(typeof(MoveLoggingBehaviour), "OnStateEnter/3 - OnStateUpdate/3 OnStateMove/4 - - -")]
        [TestCase(typeof(StateNamedComponent), "- - - - - - -")]
        public void TheScriptCacheHoldsTheClassesOverridesInTheStateSlots(Type type, string slots)
        {
            NAssert.AreEqual(slots, Engine.ScriptCacheStateSlots(type));
        }
    }
}

namespace AnimatorNUnitTests
{
    // A behaviour class no script object can be made of: a behaviour of it keeps its class only.
    [SharedBetweenAnimators]
    public abstract class UninstantiableBehaviour : StateMachineBehaviour
    {
    }

    // The animator's behaviour queries: the type is checked first, and a behaviour found that has
    // no script object is no gap in the array.
    [TestFixture]
    public class BehaviourQueryTests
    {
        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(LoggingBehaviour));
            Engine.EnsureScriptAsset(typeof(UninstantiableBehaviour));
        }

        static string Raised(TestDelegate call)
        {
            try
            {
                call();
                return "none";
            }
            catch (Exception e)
            {
                return e.GetType().Name + ": " + e.Message;
            }
        }

        [Test]
        public void ANullTypeRaisesBeforeTheAnimatorIsLookedAt()
        {
            GameObject gameObject = new GameObject("Queried");
            Animator live = gameObject.AddComponent<Animator>();
            GameObject goneObject = new GameObject("Gone");
            Animator gone = goneObject.AddComponent<Animator>();
            Object.DestroyImmediate(goneObject);
            string forTheType = Raised(() => live.GetBehaviour(null));
            StringAssert.StartsWith("NullReferenceException", forTheType);
            string forTheAnimator = Raised(() => gone.GetBehaviour(typeof(LoggingBehaviour)));
            StringAssert.StartsWith("NullReferenceException", forTheAnimator);
            NAssert.AreNotEqual(forTheType, forTheAnimator, "the two exceptions tell apart");
            var cases = new[]
            {
                new { Name = "GetBehaviours of a live animator", Call = (TestDelegate)(() => live.GetBehaviours(null)) },
                new { Name = "GetBehaviour of a destroyed animator", Call = (TestDelegate)(() => gone.GetBehaviour(null)) },
                new { Name = "GetBehaviours of a destroyed animator", Call = (TestDelegate)(() => gone.GetBehaviours(null)) },
            };
            foreach (var c in cases)
                NAssert.AreEqual(forTheType, Raised(c.Call), c.Name);
            Object.DestroyImmediate(gameObject);
        }

        [Test]
        public void ABehaviourWithoutItsScriptObjectRaisesFromTheArrayQuery()
        {
            RuntimeAnimatorController controller = Engine.MakeAnimatorController(
                "Button", new[] { "Normal", "Pressed" }, new[] { TestClips.Ramp("Normal", 0f, 1f, 1f), TestClips.Ramp("Pressed", 0f, 1f, 0.5f) });
            NAssert.IsTrue(Engine.AttachUninstantiatedStateMachineBehaviour(controller, "Pressed", typeof(UninstantiableBehaviour)));
            GameObject gameObject = new GameObject("Button");
            Animator animator = gameObject.AddComponent<Animator>();
            animator.runtimeAnimatorController = controller;
            StringAssert.StartsWith("NullReferenceException", Raised(() => animator.GetBehaviours(typeof(UninstantiableBehaviour))));
            StringAssert.StartsWith("NullReferenceException", Raised(() => animator.GetBehaviours(typeof(StateMachineBehaviour))));
            NAssert.IsNull(animator.GetBehaviour(typeof(UninstantiableBehaviour)), "the one behaviour found has nothing to give");
            NAssert.AreEqual(0, animator.GetBehaviours(typeof(LoggingBehaviour)).Length, "other classes find none");
            Object.DestroyImmediate(gameObject);
        }
    }
}
