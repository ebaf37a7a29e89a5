using System;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AvatarNUnitTests
{
    // Avatars built at run time, the humanoid tables and the pose handler's guards as script code
    // reaches them.
    [TestFixture]
    public class AvatarTests
    {
        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
        }

        [Test]
        public void TheTablesAnswerWithNewArrays()
        {
            NAssert.AreEqual(92, HumanTrait.MuscleCount);
            NAssert.AreEqual(54, HumanTrait.BoneCount);
            string[] muscles = HumanTrait.MuscleName;
            NAssert.AreEqual(92, muscles.Length);
            NAssert.AreEqual("Left Thumb 1 Stretched", muscles[52]);
            NAssert.AreEqual("Right Little 3 Stretched", muscles[91]);
            NAssert.AreNotSame(muscles, HumanTrait.MuscleName);
            string[] bones = HumanTrait.BoneName;
            NAssert.AreEqual("Hips", bones[0]);
            NAssert.AreEqual("Left Thumb Proximal", bones[24]);
            NAssert.AreEqual("Right Little Distal", bones[53]);
        }

        [Test]
        public void AGenericAvatarIsValidButNotHumanAndCannotTakeAHandler()
        {
            GameObject crate = new GameObject("Crate");
            GameObject body = new GameObject("Body");
            body.transform.parent = crate.transform;
            Avatar avatar = AvatarBuilder.BuildGenericAvatar(crate, "Body");
            NAssert.IsTrue(avatar.isValid);
            NAssert.IsFalse(avatar.isHuman);
            NAssert.Throws<ArgumentNullException>(() => new HumanPoseHandler(avatar, null));
            NAssert.Throws<ArgumentException>(() => new HumanPoseHandler(avatar, crate.transform));

            Engine.BeginLogCapture();
            Avatar broken = AvatarBuilder.BuildGenericAvatar(crate, "Wheel");
            Engine.EndLogCapture();
            NAssert.IsFalse(broken.isValid);
            NAssert.AreEqual(1, Engine.LogEntryCount());
            StringAssert.Contains("AvatarBuilder 'Crate': Cannot find root motion transform 'Wheel'", Engine.LogEntryMessage(0));
            Object.DestroyImmediate(crate);
        }

        [Test]
        public void ANullGameObjectRaisesGoIsNull()
        {
            NullReferenceException e = NAssert.Throws<NullReferenceException>(() => AvatarBuilder.BuildGenericAvatar(null, ""));
            StringAssert.Contains("go is null", e.Message);
        }

        [Test]
        public void TheInternalPoseCallsRefuseShortArraysAndDeadHandles()
        {
            foreach (string name in new[] { "Internal_GetHumanPose", "Internal_SetHumanPose" })
            {
                MethodInfo call = typeof(HumanPoseHandler).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static);
                float[] shortArray = new float[10];
                for (int i = 0; i < shortArray.Length; ++i)
                    shortArray[i] = 3f;
                object[] args = { IntPtr.Zero, Vector3.one, Quaternion.identity, shortArray };
                TargetInvocationException e = NAssert.Throws<TargetInvocationException>(() => call.Invoke(null, args));
                NAssert.IsInstanceOf<ArgumentException>(e.InnerException);
                foreach (float value in shortArray)
                    NAssert.AreEqual(3f, value);

                float[] full = new float[92];
                object[] dead = { IntPtr.Zero, Vector3.one, Quaternion.identity, full };
                NAssert.IsFalse((bool)call.Invoke(null, dead));
                NAssert.AreEqual(Vector3.one, (Vector3)dead[1]);
            }
        }

        [Test]
        public void APoseWithAWrongMuscleCountThrowsBeforeAnyNativeCall()
        {
            HumanPose pose = new HumanPose();
            pose.muscles = new float[91];
            pose.muscles[0] = 5f;
            HumanPoseHandler disposed = (HumanPoseHandler)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(HumanPoseHandler));
            NAssert.Throws<ArgumentException>(() => disposed.GetHumanPose(ref pose));
            NAssert.AreEqual(5f, pose.muscles[0]);
            disposed.Dispose();
            disposed.Dispose();
        }
    }
}
