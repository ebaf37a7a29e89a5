using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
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
    }

    public class LoggingBehaviourSubclass : LoggingBehaviour
    {
    }
}
