using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AnimatorNUnitTests
{
    // Asks for the built-in root motion from its OnAnimatorMove, which otherwise takes it over.
    public class BuiltinMoveReceiver : RezuZarozuzer
    {
        void OnAnimatorMove() { GetComponent<Animator>().ApplyBuiltinRootMotion(); }
    }

    // The avatar members of the Animator that need no human: the avatar itself and what it says,
    // and the built-in root motion asked for by script.
    [TestFixture]
    public class AnimatorAvatarTests
    {
        GameObject m_Object;
        Animator m_Animator;

        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            m_Object = new GameObject("Crate");
            new GameObject("Body").transform.parent = m_Object.transform;
            m_Animator = m_Object.AddComponent<Animator>();
        }

        [TearDown]
        public void End()
        {
            Object.DestroyImmediate(m_Object);
        }

        [Test]
        public void TheAvatarsAnswersReachScript()
        {
            var cases = new[]
            {
                new { RootMotion = (string)null, Optimizable = false, HasRootMotion = false },
                new { RootMotion = "", Optimizable = true, HasRootMotion = false },
                new { RootMotion = "Body", Optimizable = true, HasRootMotion = true },
            };
            foreach (var c in cases)
            {
                Avatar avatar = c.RootMotion != null ? AvatarBuilder.BuildGenericAvatar(m_Object, c.RootMotion) : null;
                m_Animator.avatar = avatar;
                NAssert.AreSame(avatar, m_Animator.avatar, c.RootMotion);
                NAssert.AreEqual(c.Optimizable, m_Animator.isOptimizable, c.RootMotion);
                NAssert.AreEqual(c.HasRootMotion, m_Animator.hasRootMotion, c.RootMotion);
                NAssert.IsFalse(m_Animator.isHuman, c.RootMotion);
                NAssert.AreEqual(1f, m_Animator.humanScale, c.RootMotion);
            }
        }

        // The ramp walks one unit a second, whatever the step.
        [Test]
        public void VelocityIsTheRootsChangePerSecond()
        {
            m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController(
                "Walk", new[] { "Walk" }, new[] { TestClips.Ramp("Walk", 0f, 1f, 1f) });
            m_Animator.Update(0f);
            NAssert.AreEqual(Vector3.zero, m_Animator.velocity);
            foreach (float step in new[] { 0.1f, 0.25f })
            {
                m_Animator.Update(step);
                NAssert.AreEqual(1f, m_Animator.velocity.x, 1e-3f, step.ToString());
                NAssert.AreEqual(step, m_Animator.deltaPosition.x, 1e-4f, step.ToString());
                NAssert.AreEqual(Vector3.zero, m_Animator.angularVelocity);
            }
        }

        [Test]
        public void ApplyBuiltinRootMotionMovesTheRootOnlyInsideOnAnimatorMove()
        {
            m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController(
                "Walk", new[] { "Walk" }, new[] { TestClips.Ramp("Walk", 0f, 1f, 1f) });
            m_Animator.applyRootMotion = true;
            Engine.EnsureScriptAsset(typeof(BuiltinMoveReceiver));
            Engine.AddScriptComponent(m_Object, typeof(BuiltinMoveReceiver));
            m_Animator.Update(0f);
            m_Animator.Update(0.5f);
            NAssert.AreEqual(0.5f, m_Object.transform.localPosition.x, 1e-4f, "the receiver asked for the clip's 0.5");
            m_Animator.ApplyBuiltinRootMotion();
            NAssert.AreEqual(0.5f, m_Object.transform.localPosition.x, 1e-4f, "outside the callback nothing moves");
        }
    }
}
