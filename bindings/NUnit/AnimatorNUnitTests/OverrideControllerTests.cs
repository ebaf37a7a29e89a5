using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AnimatorNUnitTests
{
    // Override controllers as script code makes and chains them.
    [TestFixture]
    public class OverrideControllerTests
    {
        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
        }

        [Test]
        public void ANewOverrideControllerHasNoBaseAndNoClips()
        {
            AnimatorOverrideController over = new AnimatorOverrideController();
            NAssert.IsNull(over.runtimeAnimatorController);
            NAssert.AreEqual(0, over.animationClips.Length);
            NAssert.AreEqual(0, over.clips.Length);
            NAssert.IsNull(over["Walk"]);
            Object.DestroyImmediate(over);
        }

        [Test]
        public void ChainsResolveAndOnesLeadingBackAreRefused()
        {
            AnimatorOverrideController inner = new AnimatorOverrideController();
            AnimatorOverrideController outer = new AnimatorOverrideController();
            outer.runtimeAnimatorController = inner;
            NAssert.AreSame(inner, outer.runtimeAnimatorController);

            Engine.BeginLogCapture();
            inner.runtimeAnimatorController = outer;
            inner.runtimeAnimatorController = inner;
            Engine.EndLogCapture();
            NAssert.IsNull(inner.runtimeAnimatorController);
            NAssert.AreEqual(2, Engine.LogEntryCount());
            StringAssert.Contains("cannot be based on a controller that is based on it", Engine.LogEntryMessage(0));

            outer.runtimeAnimatorController = null;
            NAssert.IsNull(outer.runtimeAnimatorController);
            Object.DestroyImmediate(outer);
            Object.DestroyImmediate(inner);
        }

        [Test]
        public void ClipInfosAnswerTheirClipByInstanceId()
        {
            AnimatorClipInfo info = new AnimatorClipInfo();
            NAssert.IsNull(info.clip);
            NAssert.AreEqual(0.0f, info.weight);

            // Native code fills the id; the test writes it the same way, into the boxed struct.
            AnimationClip clip = new AnimationClip();
            object boxed = info;
            typeof(AnimatorClipInfo).GetField("m_ClipInstanceID", BindingFlags.NonPublic | BindingFlags.Instance)
                .SetValue(boxed, clip.GetInstanceID());
            NAssert.AreSame(clip, ((AnimatorClipInfo)boxed).clip);
            Object.DestroyImmediate(clip);
            NAssert.IsTrue(((AnimatorClipInfo)boxed).clip == null, "a destroyed clip answers null");
        }

        [Test]
        public void DestroyedControllersRaiseNullReference()
        {
            AnimatorOverrideController over = new AnimatorOverrideController();
            Object.DestroyImmediate(over);
            NAssert.Throws<System.NullReferenceException>(() => { AnimationClip[] clips = over.animationClips; });
        }
    }
}
