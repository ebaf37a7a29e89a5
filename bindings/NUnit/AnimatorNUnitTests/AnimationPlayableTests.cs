using System;
using System.Runtime.CompilerServices;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Experimental.Director;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AnimatorNUnitTests
{
    // Animation playables as script code builds them: mixing inputs, the leaves' refusals, a
    // controller as a node, and an animator playing a graph of them.
    [TestFixture]
    public class AnimationPlayableTests
    {
        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
        }

        [Test]
        public void SetInputsWithFewerSourcesLeavesTheRestAtWeightZero()
        {
            AnimationMixerPlayable mixer = new AnimationMixerPlayable();
            for (int i = 0; i < 3; ++i)
                mixer.AddInput(new AnimationMixerPlayable());
            NAssert.AreEqual(3, mixer.inputCount);
            NAssert.IsTrue(mixer.SetInputs(new AnimationPlayable[] { new AnimationMixerPlayable(), new AnimationMixerPlayable() }));
            NAssert.AreEqual(3, mixer.inputCount);
            NAssert.AreEqual(new[] { 1f, 1f, 0f }, new[] { mixer.GetInputWeight(0), mixer.GetInputWeight(1), mixer.GetInputWeight(2) });
            NAssert.IsNull(mixer.GetInput(2));
            NAssert.Throws<NullReferenceException>(() => mixer.SetInputs((AnimationClip[])null));
            mixer.Dispose();
        }

        [Test]
        public void LeavesRefuseInputsWithAnError()
        {
            AnimationClip clip = TestClips.Ramp("Leaf", 0f, 1f, 1f);
            AnimationClipPlayable leaf = new AnimationClipPlayable(clip);
            NAssert.AreSame(clip, leaf.clip);
            leaf.speed = 2f;
            NAssert.AreEqual(2f, leaf.speed);
            Engine.BeginLogCapture();
            NAssert.AreEqual(-1, leaf.AddInput(new AnimationMixerPlayable()));
            NAssert.IsFalse(leaf.RemoveAllInputs());
            Engine.EndLogCapture();
            NAssert.AreEqual(2, Engine.LogEntryCount());
            NAssert.AreEqual(0, leaf.inputCount);
            leaf.Dispose();
        }

        [Test]
        public void AControllerPlayableWarnsOfParametersItDoesNotHave()
        {
            RuntimeAnimatorController controller = Engine.MakeAnimatorController(
                "Node", new[] { "Idle", "Jump" }, new[] { TestClips.Ramp("Idle", 0f, 0f, 1f), TestClips.Ramp("Jump", 0f, 1f, 0.5f) });
            AnimatorControllerPlayable node = new AnimatorControllerPlayable(controller);
            NAssert.AreSame(controller, node.animatorController);
            NAssert.AreEqual(1, node.layerCount);
            NAssert.AreEqual(Animator.StringToHash("Jump"), AnimatorControllerPlayable.StringToHash("Jump"));
            Engine.BeginLogCapture();
            node.SetTrigger("Jump");
            node.SetFloat("Missing", 1f);
            Engine.EndLogCapture();
            NAssert.AreEqual(1, Engine.LogEntryCount());
            StringAssert.Contains("Parameter 'Missing' does not exist.", Engine.LogEntryMessage(0));
            NAssert.AreEqual(controller.GetInstanceID(), Engine.LogEntryInstanceID(0), "the controller is the warning's object");
            NAssert.IsTrue(node.GetBool("Jump"));
            node.Dispose();
        }

        // A layer index the controller does not have is warned of, naming the controller.
        [Test]
        public void AControllerPlayableWarnsOfALayerItDoesNotHaveOnItsController()
        {
            RuntimeAnimatorController controller = Engine.MakeAnimatorController(
                "Node", new[] { "Idle" }, new[] { TestClips.Ramp("Idle", 0f, 0f, 1f) });
            AnimatorControllerPlayable node = new AnimatorControllerPlayable(controller);
            Engine.BeginLogCapture();
            float weight = node.GetLayerWeight(3);
            Engine.EndLogCapture();
            NAssert.AreEqual(0f, weight);
            NAssert.AreEqual(1, Engine.LogEntryCount());
            NAssert.AreEqual("Invalid Layer Index '3'", Engine.LogEntryMessage(0));
            NAssert.AreEqual(controller.GetInstanceID(), Engine.LogEntryInstanceID(0));
            node.Dispose();
        }

        [Test]
        public void AControllerPlayableNamesWeighsAndJumpsBetweenItsLayersStates()
        {
            RuntimeAnimatorController controller = Engine.MakeAnimatorController(
                "Node", new[] { "Idle", "Jump" }, new[] { TestClips.Ramp("Idle", 0f, 0f, 1f), TestClips.Ramp("Jump", 0f, 1f, 0.5f) });
            AnimatorControllerPlayable node = new AnimatorControllerPlayable(controller);
            string layer = node.GetLayerName(0);
            NAssert.IsFalse(string.IsNullOrEmpty(layer));
            NAssert.AreEqual(0, node.GetLayerIndex(layer));
            NAssert.AreEqual(-1, node.GetLayerIndex(layer + " missing"));
            node.SetLayerWeight(0, 0.25f);
            NAssert.AreEqual(0.25f, node.GetLayerWeight(0));
            NAssert.AreEqual("Jump", node.ResolveHash(Animator.StringToHash("Jump")));
            node.PlayInFixedTime("Jump", 0, 0.25f);
            node.CrossFadeInFixedTime("Idle", 0.1f, 0, 0f);
            node.Dispose();

            AnimatorControllerPlayable empty = new AnimatorControllerPlayable(null);
            NAssert.AreEqual("", empty.ResolveHash(Animator.StringToHash("Jump")));
            NAssert.AreEqual(1f, empty.GetLayerWeight(0));
            empty.Dispose();
        }

        [Test]
        public void AControllerPlayableListsItsParametersClipsAndTransitions()
        {
            AnimationClip idle = TestClips.Ramp("Idle", 0f, 0f, 1f);
            RuntimeAnimatorController controller = Engine.MakeAnimatorController(
                "Node", new[] { "Idle", "Jump" }, new[] { idle, TestClips.Ramp("Jump", 0f, 1f, 0.5f) });
            AnimatorControllerPlayable node = new AnimatorControllerPlayable(controller);
            Animator reference = new GameObject("Reference").AddComponent<Animator>();
            reference.runtimeAnimatorController = controller;
            AnimatorControllerParameter[] expected = reference.parameters;
            AnimatorControllerParameter[] listed = node.parameters;
            NAssert.AreEqual(expected.Length, node.parameterCount);
            NAssert.AreEqual(expected.Length, listed.Length);
            NAssert.Greater(listed.Length, 0);
            for (int i = 0; i < listed.Length; ++i)
            {
                NAssert.AreEqual(expected[i].name, listed[i].name);
                NAssert.AreEqual(expected[i].type, listed[i].type);
            }
            NAssert.AreEqual(0, node.GetAnimatorTransitionInfo(0).nameHash);
            NAssert.AreEqual(0, node.GetNextAnimatorClipInfo(0).Length);
            NAssert.AreEqual(0, node.GetCurrentAnimatorClipInfo(7).Length);
            node.Dispose();

            AnimatorControllerPlayable empty = new AnimatorControllerPlayable(null);
            NAssert.AreEqual(0, empty.parameterCount);
            NAssert.AreEqual(0, empty.parameters.Length);
            NAssert.AreEqual(0, empty.GetCurrentAnimatorClipInfo(0).Length);
            empty.Dispose();
        }

        [Test]
        public void AControllerPlayableAnswersWhetherACurveDrivesAParameter()
        {
            RuntimeAnimatorController controller = Engine.MakeAnimatorController(
                "Node", new[] { "Idle", "Jump" }, new[] { TestClips.Ramp("Idle", 0f, 0f, 1f), TestClips.Ramp("Jump", 0f, 1f, 0.5f) });
            AnimatorControllerPlayable node = new AnimatorControllerPlayable(controller);
            Engine.BeginLogCapture();
            NAssert.IsFalse(node.IsParameterControlledByCurve("Jump"));
            NAssert.IsFalse(node.IsParameterControlledByCurve(Animator.StringToHash("Jump")));
            Engine.EndLogCapture();
            NAssert.AreEqual(0, Engine.LogEntryCount());
            Engine.BeginLogCapture();
            NAssert.IsFalse(node.IsParameterControlledByCurve("Missing"));
            NAssert.IsFalse(node.IsParameterControlledByCurve(7));
            Engine.EndLogCapture();
            NAssert.AreEqual(2, Engine.LogEntryCount());
            StringAssert.Contains("Parameter 'Missing' does not exist.", Engine.LogEntryMessage(0));
            StringAssert.Contains("Parameter 'Hash 7' does not exist.", Engine.LogEntryMessage(1));
            node.Dispose();
        }

        [Test]
        public void AControllerPlayableWithoutControllerWarnsThatItIsNotInitialized()
        {
            AnimatorControllerPlayable node = new AnimatorControllerPlayable(null);
            NAssert.IsNull(node.animatorController);
            NAssert.AreEqual(0, node.layerCount);
            Engine.BeginLogCapture();
            node.SetFloat("Speed", 1f);
            float read = node.GetFloat(Animator.StringToHash("Speed"));
            Engine.EndLogCapture();
            NAssert.AreEqual(0f, read);
            NAssert.AreEqual(2, Engine.LogEntryCount());
            StringAssert.Contains("Animator has not been initialized.", Engine.LogEntryMessage(0));
            StringAssert.Contains("Animator has not been initialized.", Engine.LogEntryMessage(1));
            node.Dispose();
        }

        [Test]
        public void AControllerPlayableWhoseControllerIsDestroyedIsNoLongerInitialized()
        {
            GameObject gameObject = new GameObject("Player");
            Animator animator = gameObject.AddComponent<Animator>();
            RuntimeAnimatorController controller = Engine.MakeAnimatorController(
                "Node", new[] { "Idle", "Jump" }, new[] { TestClips.Ramp("Idle", 0f, 0f, 1f), TestClips.Ramp("Jump", 0f, 1f, 0.5f) });
            AnimatorControllerPlayable node = new AnimatorControllerPlayable(controller);
            animator.Play(node);
            animator.Update(0.1f);
            node.SetTrigger("Jump");
            NAssert.AreEqual(1, node.layerCount);
            NAssert.IsTrue(node.GetBool("Jump"));
            Object.DestroyImmediate(controller);
            NAssert.AreEqual(0, node.layerCount, "the animator playing it lets the controller's blob go");
            animator.Update(0.1f);
            Engine.BeginLogCapture();
            bool jump = node.GetBool("Jump");
            Engine.EndLogCapture();
            NAssert.IsFalse(jump);
            NAssert.AreEqual(1, Engine.LogEntryCount());
            StringAssert.Contains("Animator has not been initialized.", Engine.LogEntryMessage(0));
            NAssert.AreEqual(0, node.parameterCount);
            NAssert.IsFalse(node.IsInTransition(0));
            Object.DestroyImmediate(gameObject);
            node.Dispose();
        }

        [Test]
        public void AControllerPlayableNotPlayedLetsADestroyedControllerGoAtItsNextFrame()
        {
            RuntimeAnimatorController controller = Engine.MakeAnimatorController(
                "Node", new[] { "Idle", "Jump" }, new[] { TestClips.Ramp("Idle", 0f, 0f, 1f), TestClips.Ramp("Jump", 0f, 1f, 0.5f) });
            AnimatorControllerPlayable node = new AnimatorControllerPlayable(controller);
            node.SetTrigger("Jump");
            GameObject gameObject = new GameObject("Player");
            Animator animator = gameObject.AddComponent<Animator>();
            Object.DestroyImmediate(controller);
            // Played only after the controller went: the animator never registered with it.
            animator.Play(node);
            animator.Update(0.1f);
            NAssert.AreEqual(0, node.layerCount);
            NAssert.AreEqual(0, node.GetCurrentAnimatorClipInfo(0).Length);
            Object.DestroyImmediate(gameObject);
            node.Dispose();
        }

        [Test]
        public void AnAnimatorPlaysAGraphOfClipPlayables()
        {
            GameObject gameObject = new GameObject("Player");
            Animator animator = gameObject.AddComponent<Animator>();
            AnimationMixerPlayable mixer = new AnimationMixerPlayable();
            mixer.SetInputs(new[] { TestClips.Stored(TestClips.Ramp("Walk", 0f, 1f, 1f)), TestClips.Stored(TestClips.Ramp("Run", 0f, 3f, 1f)) });
            mixer.SetInputWeight(0, 0.5f);
            mixer.SetInputWeight(1, 0.5f);
            animator.Play(mixer);
            animator.Update(0f);
            NAssert.AreEqual(0f, gameObject.transform.localPosition.x, 1e-5f);
            AnimationClipPlayable walk = (AnimationClipPlayable)mixer.GetInput(0);
            AnimationClipPlayable run = (AnimationClipPlayable)mixer.GetInput(1);
            walk.time = 0.5;
            run.time = 0.5;
            animator.Update(0f);
            NAssert.AreEqual(0.5f * 0.5f + 0.5f * 1.5f, gameObject.transform.localPosition.x, 1e-4f);
            animator.Update(0.25f);
            NAssert.AreEqual(0.5f * 0.75f + 0.5f * 2.25f, gameObject.transform.localPosition.x, 1e-4f, "clip playables advance by the step");
            Object.DestroyImmediate(gameObject);
            mixer.Dispose();
        }

        [Test]
        public void APlainAnimationPlayableLetsEachInputWriteOverTheOnesBefore()
        {
            GameObject gameObject = new GameObject("Player");
            Animator animator = gameObject.AddComponent<Animator>();
            AnimationPlayable plain = new AnimationPlayable();
            NAssert.IsFalse(plain is AnimationMixerPlayable);
            AnimationClipPlayable walk = new AnimationClipPlayable(TestClips.Stored(TestClips.Ramp("Walk", 0f, 1f, 1f)));
            AnimationClipPlayable run = new AnimationClipPlayable(TestClips.Stored(TestClips.Ramp("Run", 0f, 3f, 1f)));
            NAssert.AreEqual(0, plain.AddInput(walk));
            NAssert.AreEqual(1, plain.AddInput(run));
            plain.SetInputWeight(0, 0.5f);
            plain.SetInputWeight(1, 0.5f);
            walk.time = 0.5;
            run.time = 0.5;
            animator.Play(plain);
            animator.Update(0f);
            NAssert.AreEqual(1.5f, gameObject.transform.localPosition.x, 1e-4f, "the run writes over the walk, unweighted");
            plain.RemoveInput(1);
            animator.Update(0f);
            NAssert.AreEqual(0.5f, gameObject.transform.localPosition.x, 1e-4f, "the walk alone");
            Object.DestroyImmediate(gameObject);
            plain.Dispose();
        }

        // A controller playable below `root` that only the graph keeps.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static WeakReference ConnectDroppedController(AnimationPlayable root, RuntimeAnimatorController controller)
        {
            AnimatorControllerPlayable node = new AnimatorControllerPlayable(controller);
            root.AddInput(node);
            return new WeakReference(node);
        }

        // The animator answers parameter calls through the controller playables of the graph it
        // bound, until an evaluation shows it the graph changed.
        [Test]
        public void AControllerPlayableTheAnimatorAnswersThroughOutlivesItsDisconnection()
        {
            int before = Engine.CollectPlayables(-1);
            RuntimeAnimatorController controller =
                Engine.MakeParameterController("Node", "Speed", 0f, TestClips.Ramp("Drive", 0f, 1f, 1f));
            GameObject gameObject = new GameObject("Player");
            Animator animator = gameObject.AddComponent<Animator>();
            AnimationMixerPlayable root = new AnimationMixerPlayable();
            WeakReference node = ConnectDroppedController(root, controller);
            animator.Play(root);
            animator.Update(0f);
            animator.SetFloat("Speed", 2f);
            root.RemoveInput(0);
            NAssert.AreEqual(before + 2, Engine.CollectPlayables(before + 1), "the disconnected node stays for the animator");
            NAssert.AreEqual(2f, animator.GetFloat("Speed"), "which still answers through it");

            Engine.RunAnimatorStages();
            NAssert.AreEqual(before + 1, Engine.CollectPlayables(before + 1), "the animator saw the new graph and let it go");
            NAssert.IsFalse(node.IsAlive);
            Object.DestroyImmediate(gameObject);
            root.Dispose();
        }
    }
}
