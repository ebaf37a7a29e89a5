using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Experimental.Director;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AnimatorNUnitTests
{
    // A float curve on the Animator named after a controller parameter drives that parameter:
    // the parameter reads the curve's value after each evaluation, and script code cannot set it.
    [TestFixture]
    public class CurveParameterTests
    {
        GameObject m_Object;
        Animator m_Animator;

        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            m_Object = new GameObject("Driven");
            m_Animator = m_Object.AddComponent<Animator>();
        }

        [TearDown]
        public void End()
        {
            Object.DestroyImmediate(m_Object);
        }

        // "Speed" rises from 0 to 2 over the clip's second, the object's x from 0 to 1.
        static AnimationClip SpeedClip()
        {
            AnimationClip clip = new AnimationClip();
            clip.name = "Drive";
            clip.legacy = true;
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, 0f, 1f, 1f));
            clip.SetCurve("", typeof(Animator), "Speed", AnimationCurve.Linear(0f, 0f, 1f, 2f));
            clip.legacy = false;
            return clip;
        }

        [Test]
        public void ACurveDrivesItsParameterAndScriptWritesAreRefused()
        {
            m_Animator.runtimeAnimatorController = Engine.MakeParameterController("Driven", "Speed", 7f, SpeedClip());
            NAssert.IsTrue(m_Animator.IsParameterControlledByCurve("Speed"));
            NAssert.IsTrue(m_Animator.IsParameterControlledByCurve(Animator.StringToHash("Speed")));
            NAssert.AreEqual(7f, m_Animator.GetFloat("Speed"), "the default until the first evaluation");

            m_Animator.Update(0f);
            NAssert.AreEqual(0f, m_Animator.GetFloat("Speed"), 1e-5f, "the curve at 0 s");
            m_Animator.Update(0.25f);
            NAssert.AreEqual(0.5f, m_Animator.GetFloat("Speed"), 1e-5f, "the curve at 0.25 s");
            NAssert.AreEqual(0.25f, m_Object.transform.localPosition.x, 1e-5f);

            m_Animator.SetFloat("Speed", 9f);
            NAssert.AreEqual(0.5f, m_Animator.GetFloat("Speed"), 1e-5f, "the write is refused");
            m_Animator.SetFloat(Animator.StringToHash("Speed"), 9f);
            m_Animator.SetFloat("Speed", 9f, 0.1f, 0.1f);
            NAssert.AreEqual(0.5f, m_Animator.GetFloat("Speed"), 1e-5f, "every form of the write is refused");
            m_Animator.Update(0.5f);
            NAssert.AreEqual(1.5f, m_Animator.GetFloat("Speed"), 1e-5f, "the curve at 0.75 s");
        }

        // A controller playable made by script code refuses the write with its warning.
        [Test]
        public void AControllerPlayableWarnsThatTheCurveDrivesTheParameter()
        {
            AnimatorControllerPlayable node = new AnimatorControllerPlayable(Engine.MakeParameterController("Driven", "Speed", 7f, SpeedClip()));
            Engine.BeginLogCapture();
            node.SetFloat("Speed", 9f);
            Engine.EndLogCapture();
            NAssert.AreEqual(1, Engine.LogEntryCount());
            StringAssert.Contains("Parameter 'Speed' is controlled by a curve.", Engine.LogEntryMessage(0));
            NAssert.AreEqual(7f, node.GetFloat("Speed"));
            node.Dispose();
        }

        [Test]
        public void AParameterNoCurveNamesStaysTheScripts()
        {
            m_Animator.runtimeAnimatorController = Engine.MakeParameterController("Free", "Other", 7f, SpeedClip());
            NAssert.IsFalse(m_Animator.IsParameterControlledByCurve("Other"));
            NAssert.IsFalse(m_Animator.IsParameterControlledByCurve("Speed"), "a curve with no parameter drives nothing");
            m_Animator.Update(0f);
            NAssert.AreEqual(7f, m_Animator.GetFloat("Other"));
            m_Animator.SetFloat("Other", 9f);
            m_Animator.Update(0.25f);
            NAssert.AreEqual(9f, m_Animator.GetFloat("Other"));
        }
    }
}
