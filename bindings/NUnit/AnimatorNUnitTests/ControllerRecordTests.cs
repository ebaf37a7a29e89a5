using System;
using System.Linq;
using System.Reflection;
using System.Runtime.CompilerServices;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Experimental.Director;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AnimatorNUnitTests
{
    // The state, transition and clip records and the parameter lists of an animator and of a
    // controller playable: made by native code through calls named after the members, and the
    // same answers from both.
    [TestFixture]
    public class ControllerRecordTests
    {
        GameObject m_Object;

        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            m_Object = new GameObject("Driven");
        }

        [TearDown]
        public void End()
        {
            if (m_Object != null)
                Object.DestroyImmediate(m_Object);
        }

        static readonly string[] kNativeMembers = {
            "GetCurrentAnimatorStateInfo", "GetNextAnimatorStateInfo", "GetAnimatorTransitionInfo",
            "GetCurrentAnimatorClipInfo", "GetNextAnimatorClipInfo", "get_parameters",
        };

        [TestCase(typeof(Animator))]
        [TestCase(typeof(AnimatorControllerPlayable))]
        public void RecordsAndParameterListsAreInternalCallsOfTheirOwnNames(Type type)
        {
            foreach (string name in kNativeMembers)
            {
                MethodInfo method = type.GetMethods(BindingFlags.Public | BindingFlags.Instance).SingleOrDefault(m => m.Name == name);
                NAssert.IsNotNull(method, type.Name + "." + name);
                NAssert.AreNotEqual((MethodImplAttributes)0, method.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall,
                                    type.Name + "." + name + " crosses to native code itself");
            }
        }

        static AnimationClip DriveClip()
        {
            return TestClips.Ramp("Drive", 0f, 1f, 1f);
        }

        static void AssertSpeedParameter(AnimatorControllerParameter p, string owner)
        {
            NAssert.AreEqual("Speed", p.name, owner);
            NAssert.AreEqual(AnimatorControllerParameterType.Float, p.type, owner);
            NAssert.AreEqual(0.75f, p.defaultFloat, owner);
            NAssert.AreEqual(0, p.defaultInt, owner);
            NAssert.IsFalse(p.defaultBool, owner);
            NAssert.AreEqual(Animator.StringToHash("Speed"), p.nameHash, owner);
        }

        [Test]
        public void AFloatParameterCarriesItsDefaultFromBothOwners()
        {
            RuntimeAnimatorController controller = Engine.MakeParameterController("Driven", "Speed", 0.75f, DriveClip());
            Animator animator = m_Object.AddComponent<Animator>();
            animator.runtimeAnimatorController = controller;
            AnimatorControllerParameter[] fromAnimator = animator.parameters;
            NAssert.AreEqual(1, fromAnimator.Length);
            AssertSpeedParameter(fromAnimator[0], "animator");
            NAssert.AreNotSame(fromAnimator[0], animator.parameters[0], "new objects on every read");
            NAssert.AreEqual(fromAnimator[0], animator.GetParameter(0));

            AnimatorControllerPlayable node = new AnimatorControllerPlayable(controller);
            AnimatorControllerParameter[] fromNode = node.parameters;
            NAssert.AreEqual(1, fromNode.Length);
            AssertSpeedParameter(fromNode[0], "playable");
            NAssert.AreEqual(fromAnimator[0], fromNode[0]);
            node.Dispose();
        }

        // An animator playing a script's graph lists the parameters of the graph's controller
        // playable; without a played graph it lists none.
        [Test]
        public void AnAnimatorListsTheParametersOfTheControllerPlayableItPlays()
        {
            Animator animator = m_Object.AddComponent<Animator>();
            NAssert.AreEqual(0, animator.parameters.Length, "nothing played");
            NAssert.AreEqual(0, animator.parameterCount, "nothing played");

            AnimatorControllerPlayable node = new AnimatorControllerPlayable(Engine.MakeParameterController("Driven", "Speed", 0.75f, DriveClip()));
            animator.Play(node);
            animator.Update(0f);
            AnimatorControllerParameter[] listed = animator.parameters;
            NAssert.AreEqual(1, listed.Length);
            AssertSpeedParameter(listed[0], "animator playing the graph");
            NAssert.AreEqual(1, animator.parameterCount);
            Object.DestroyImmediate(animator);
            node.Dispose();
        }

        // Names come back whole from both owners: a zero character inside one does not end it.
        [TestCase("Speed")]
        [TestCase("Sp\0eed")]
        [TestCase("Vitesse \u00e9lan")]
        public void AParameterNameComesBackWithEveryCharacter(string name)
        {
            RuntimeAnimatorController controller = Engine.MakeParameterController("Driven", name, 0.75f, DriveClip());
            Animator animator = m_Object.AddComponent<Animator>();
            animator.runtimeAnimatorController = controller;
            NAssert.AreEqual(name, animator.parameters[0].name, "animator");
            NAssert.AreEqual(Animator.StringToHash(name), animator.parameters[0].nameHash, "animator");
            AnimatorControllerPlayable node = new AnimatorControllerPlayable(controller);
            NAssert.AreEqual(name, node.parameters[0].name, "playable");
            node.Dispose();
        }

        [Test]
        public void AControllerPlayableHandsOutAParameterByIndexWithTheAnimatorsChecks()
        {
            AnimatorControllerPlayable node = new AnimatorControllerPlayable(Engine.MakeParameterController("Driven", "Speed", 0.75f, DriveClip()));
            AssertSpeedParameter(node.GetParameter(0), "playable");
            NAssert.AreEqual(node.parameters[0], node.GetParameter(0));
            NAssert.Throws<IndexOutOfRangeException>(() => node.GetParameter(-1));
            NAssert.Throws<IndexOutOfRangeException>(() => node.GetParameter(node.parameterCount));
            node.Dispose();

            AnimatorControllerPlayable empty = new AnimatorControllerPlayable(null);
            NAssert.Throws<IndexOutOfRangeException>(() => empty.GetParameter(0));
            empty.Dispose();
        }

        [Test]
        public void TheRecordsOfAPlayingStateComeBackByValue()
        {
            AnimationClip drive = DriveClip();
            Animator animator = m_Object.AddComponent<Animator>();
            animator.runtimeAnimatorController = Engine.MakeAnimatorController("Drive", new[] { "Drive" }, new[] { drive });
            animator.Update(0f);
            animator.Update(0.25f);
            AnimatorStateInfo current = animator.GetCurrentAnimatorStateInfo(0);
            NAssert.AreEqual(Animator.StringToHash("Drive"), current.shortNameHash);
            NAssert.AreEqual(Animator.StringToHash("Base Layer.Drive"), current.fullPathHash);
            NAssert.AreEqual(0.25f, current.normalizedTime, 1e-5f);
            NAssert.AreEqual(1f, current.length, 1e-5f);
            NAssert.AreEqual(1f, current.speed);
            NAssert.IsTrue(current.loop);
            NAssert.AreEqual(0, animator.GetNextAnimatorStateInfo(0).shortNameHash, "no next state outside a transition");
            NAssert.AreEqual(0, animator.GetAnimatorTransitionInfo(0).fullPathHash);
            AnimatorClipInfo[] clips = animator.GetCurrentAnimatorClipInfo(0);
            NAssert.AreEqual(1, clips.Length);
            NAssert.AreSame(drive, clips[0].clip);
            NAssert.AreEqual(1f, clips[0].weight);
            NAssert.AreEqual(0, animator.GetNextAnimatorClipInfo(0).Length);

            AnimatorStateInfo missing = animator.GetCurrentAnimatorStateInfo(5);
            NAssert.AreEqual(0, missing.shortNameHash, "a layer that does not exist answers zero");
            NAssert.AreEqual(0f, missing.length);
            NAssert.AreEqual(0, animator.GetCurrentAnimatorClipInfo(5).Length);
        }
    }
}
