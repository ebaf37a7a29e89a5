using System;
using System.Linq;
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
            // A handler whose constructor never ran has no native part.
            HumanPoseHandler dead = (HumanPoseHandler)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(HumanPoseHandler));
            foreach (string name in new[] { "INTERNAL_CALL_Internal_GetHumanPose", "INTERNAL_CALL_Internal_SetHumanPose" })
            {
                MethodInfo call = typeof(HumanPoseHandler).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static);
                NAssert.IsNotNull(call, name);
                float[] shortArray = new float[10];
                for (int i = 0; i < shortArray.Length; ++i)
                    shortArray[i] = 3f;
                object[] args = { dead, Vector3.one, Quaternion.identity, shortArray };
                TargetInvocationException e = NAssert.Throws<TargetInvocationException>(() => call.Invoke(null, args));
                NAssert.IsInstanceOf<ArgumentException>(e.InnerException);
                foreach (float value in shortArray)
                    NAssert.AreEqual(3f, value);

                float[] full = new float[92];
                object[] deadArgs = { dead, Vector3.one, Quaternion.identity, full };
                NAssert.IsFalse((bool)call.Invoke(null, deadArgs));
                NAssert.AreEqual(Vector3.one, (Vector3)deadArgs[1]);
            }
        }

        // The handler reaches its native part through the object: Dispose and the two pose calls
        // (the object first, the pose by reference) are internal calls of their own names.
        [Test]
        public void TheHandlerCrossesToNativeCodeThroughItself()
        {
            MethodInfo dispose = typeof(HumanPoseHandler).GetMethod("Dispose", BindingFlags.Public | BindingFlags.Instance);
            NAssert.AreNotEqual((MethodImplAttributes)0, dispose.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall);
            foreach (string name in new[] { "INTERNAL_CALL_Internal_GetHumanPose", "INTERNAL_CALL_Internal_SetHumanPose" })
            {
                MethodInfo call = typeof(HumanPoseHandler).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static);
                NAssert.IsNotNull(call, name);
                NAssert.AreNotEqual((MethodImplAttributes)0, call.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall, name);
                CollectionAssert.AreEqual(new[] { typeof(HumanPoseHandler), typeof(Vector3).MakeByRefType(), typeof(Quaternion).MakeByRefType(), typeof(float[]) },
                                          call.GetParameters().Select(p => p.ParameterType).ToArray(), name);
            }
            MethodInfo create = typeof(HumanPoseHandler).GetMethod("Internal_HumanPoseHandler", BindingFlags.NonPublic | BindingFlags.Instance);
            NAssert.IsNotNull(create, "the constructor's call is an instance member storing the handle");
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
