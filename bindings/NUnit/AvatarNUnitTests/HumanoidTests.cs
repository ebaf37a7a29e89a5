using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AvatarNUnitTests
{
    // Humanoid avatars built from script descriptions: the records crossing to native code, the
    // builder's messages, the pose handler over them and the humanoid tables.
    [TestFixture]
    public class HumanoidTests
    {
        // A T-pose humanoid 1.8 units tall facing +Z with its left side at -X: one transform per
        // body bone, "B_<bone>", under "Puppet"; optionally the fingers of both hands, "F_<bone>".
        static readonly int[] kParent = { -1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 8, 8, 11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10 };
        static readonly Vector3[] kPosition =
        {
            new Vector3(0, 1, 0), new Vector3(-0.1f, 0.95f, 0), new Vector3(0.1f, 0.95f, 0), new Vector3(-0.1f, 0.5f, 0),
            new Vector3(0.1f, 0.5f, 0), new Vector3(-0.1f, 0.08f, 0), new Vector3(0.1f, 0.08f, 0), new Vector3(0, 1.1f, 0),
            new Vector3(0, 1.3f, 0), new Vector3(0, 1.5f, 0), new Vector3(0, 1.6f, 0), new Vector3(-0.05f, 1.45f, 0),
            new Vector3(0.05f, 1.45f, 0), new Vector3(-0.2f, 1.45f, 0), new Vector3(0.2f, 1.45f, 0), new Vector3(-0.5f, 1.45f, 0),
            new Vector3(0.5f, 1.45f, 0), new Vector3(-0.75f, 1.45f, 0), new Vector3(0.75f, 1.45f, 0), new Vector3(-0.1f, 0.02f, 0.12f),
            new Vector3(0.1f, 0.02f, 0.12f), new Vector3(-0.03f, 1.7f, 0.08f), new Vector3(0.03f, 1.7f, 0.08f), new Vector3(0, 1.62f, 0.05f)
        };
        const int kLeftUpperArm = 13;
        const int kLeftArmDownUp = 36;

        readonly List<Object> m_Made = new List<Object>();

        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
        }

        [TearDown]
        public void End()
        {
            foreach (Object made in m_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            m_Made.Clear();
        }

        GameObject Rig(List<HumanBone> human, bool fingers)
        {
            string[] names = HumanTrait.BoneName;
            GameObject top = new GameObject("Puppet");
            m_Made.Add(top);
            Transform[] node = new Transform[kParent.Length];
            for (int bone = 0; bone < kParent.Length; ++bone)
            {
                GameObject part = new GameObject("B_" + names[bone]);
                part.transform.parent = kParent[bone] == -1 ? top.transform : node[kParent[bone]];
                part.transform.position = kPosition[bone];
                node[bone] = part.transform;
                human.Add(Entry(part.name, names[bone]));
            }
            for (int side = 0; fingers && side < 2; ++side)
            {
                float sign = side == 0 ? -1f : 1f;
                for (int finger = 0; finger < 5; ++finger)
                {
                    Transform parent = node[side == 0 ? 17 : 18];
                    for (int phalange = 0; phalange < 3; ++phalange)
                    {
                        int bone = 24 + side * 15 + finger * 3 + phalange;
                        GameObject part = new GameObject("F_" + bone);
                        part.transform.parent = parent;
                        part.transform.position = new Vector3(sign * (0.8f + 0.03f * phalange), 1.45f, -0.04f + 0.02f * finger);
                        parent = part.transform;
                        human.Add(Entry(part.name, names[bone]));
                    }
                }
            }
            return top;
        }

        static HumanBone Entry(string boneName, string humanName)
        {
            HumanBone entry = new HumanBone();
            entry.boneName = boneName;
            entry.humanName = humanName;
            HumanLimit limit = new HumanLimit();
            limit.useDefaultValues = true;
            entry.limit = limit;
            return entry;
        }

        // The reference pose is the hierarchy as it stands, the top transform first.
        static SkeletonBone[] Skeleton(GameObject top)
        {
            List<SkeletonBone> bones = new List<SkeletonBone>();
            Collect(top.transform, bones);
            return bones.ToArray();
        }

        static void Collect(Transform t, List<SkeletonBone> bones)
        {
            SkeletonBone bone = new SkeletonBone();
            bone.name = t.gameObject.name;
            bone.position = t.localPosition;
            bone.rotation = t.localRotation;
            bone.scale = t.localScale;
            bones.Add(bone);
            for (int i = 0; i < t.childCount; ++i)
                Collect(t.GetChild(i), bones);
        }

        Avatar Build(GameObject top, List<HumanBone> human)
        {
            HumanDescription description = new HumanDescription();
            description.human = human.ToArray();
            description.skeleton = Skeleton(top);
            description.upperArmTwist = 0.5f;
            description.lowerArmTwist = 0.5f;
            description.upperLegTwist = 0.5f;
            description.lowerLegTwist = 0.5f;
            Avatar avatar = AvatarBuilder.BuildHumanAvatar(top, description);
            m_Made.Add(avatar);
            return avatar;
        }

        Avatar Human(out GameObject top, bool fingers = true)
        {
            List<HumanBone> human = new List<HumanBone>();
            top = Rig(human, fingers);
            return Build(top, human);
        }

        static HumanPose Pose(float value)
        {
            HumanPose pose = new HumanPose();
            pose.bodyPosition = new Vector3(0, 1, 0);
            pose.bodyRotation = Quaternion.identity;
            pose.muscles = new float[HumanTrait.MuscleCount];
            for (int i = 0; i < pose.muscles.Length; ++i)
                pose.muscles[i] = value * ((i % 7) - 3) / 3f;
            return pose;
        }

        // The captured log's messages, the capture ended.
        static List<string> EndCapture()
        {
            Engine.EndLogCapture();
            List<string> messages = new List<string>();
            for (int i = 0; i < Engine.LogEntryCount(); ++i)
                messages.Add(Engine.LogEntryMessage(i));
            return messages;
        }

        [Test]
        public void ADescriptionFromScriptBuildsAHumanWhosePosesRoundTrip()
        {
            GameObject top;
            Avatar avatar = Human(out top);
            NAssert.IsTrue(avatar.isValid);
            NAssert.IsTrue(avatar.isHuman);
            NAssert.IsTrue(HumanTrait.HasCollider(avatar, 0));
            NAssert.IsTrue(HumanTrait.HasCollider(avatar, 23));
            NAssert.IsFalse(HumanTrait.HasCollider(avatar, 24));

            HumanPoseHandler handler = new HumanPoseHandler(avatar, top.transform);
            HumanPose set = Pose(0.4f);
            handler.SetHumanPose(ref set);
            HumanPose got = new HumanPose();
            handler.GetHumanPose(ref got);
            NAssert.AreEqual(HumanTrait.MuscleCount, got.muscles.Length);
            for (int i = 0; i < set.muscles.Length; ++i)
                NAssert.AreEqual(set.muscles[i], got.muscles[i], 5e-3f, "muscle " + i);
            Quaternion q = got.bodyRotation;
            NAssert.AreEqual(1f, Mathf.Sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w), 1e-5f);
            handler.Dispose();
        }

        [Test]
        public void GivenLimitsReplaceTheDefaultsOnlyWithoutUseDefaultValues()
        {
            float[] angle = new float[2];
            for (int given = 0; given < 2; ++given)
            {
                List<HumanBone> human = new List<HumanBone>();
                GameObject top = Rig(human, false);
                if (given == 1)
                {
                    int arm = human.FindIndex(b => b.humanName == HumanTrait.BoneName[kLeftUpperArm]);
                    HumanBone entry = human[arm];
                    HumanLimit limit = entry.limit;
                    limit.useDefaultValues = false;
                    limit.min = new Vector3(-30, -30, -30);
                    limit.max = new Vector3(30, 30, 30);
                    entry.limit = limit;
                    human[arm] = entry;
                }
                Avatar avatar = Build(top, human);
                NAssert.IsTrue(avatar.isHuman);
                Transform upperArm = top.transform.Find("B_Hips/B_Spine/B_Chest/B_LeftShoulder/B_LeftUpperArm");
                NAssert.IsNotNull(upperArm);

                // From muscle value 0 to 1 the arm turns through the limit's maximum.
                HumanPoseHandler handler = new HumanPoseHandler(avatar, top.transform);
                HumanPose pose = new HumanPose();
                handler.GetHumanPose(ref pose);
                pose.muscles[kLeftArmDownUp] = 0f;
                handler.SetHumanPose(ref pose);
                Quaternion atZero = upperArm.rotation;
                pose.muscles[kLeftArmDownUp] = 1f;
                handler.SetHumanPose(ref pose);
                angle[given] = Quaternion.Angle(atZero, upperArm.rotation);
                handler.Dispose();
            }
            NAssert.AreEqual(HumanTrait.GetMuscleDefaultMax(kLeftArmDownUp), angle[0], 5f);
            NAssert.AreEqual(30f, angle[1], 5f);
        }

        [Test]
        public void UseDefaultValuesStoresOneOrZero()
        {
            HumanLimit limit = new HumanLimit();
            System.Reflection.FieldInfo field = typeof(HumanLimit).GetField("m_UseDefaultValues",
                System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance);
            limit.useDefaultValues = true;
            NAssert.AreEqual(1, (int)field.GetValue(limit));
            NAssert.IsTrue(limit.useDefaultValues);
            limit.useDefaultValues = false;
            NAssert.AreEqual(0, (int)field.GetValue(limit));
            NAssert.IsFalse(limit.useDefaultValues);
        }

        [Test]
        public void BadDescriptionsLogTheirMessageAndGiveAnAvatarWithoutData()
        {
            List<HumanBone> human = new List<HumanBone>();
            GameObject top = Rig(human, false);
            human.RemoveAll(b => b.humanName == "Head");
            Engine.BeginLogCapture();
            Avatar headless = Build(top, human);
            List<string> messages = EndCapture();
            NAssert.IsFalse(headless.isValid);
            NAssert.IsFalse(headless.isHuman);
            NAssert.AreEqual(1, messages.Count);
            StringAssert.Contains("AvatarBuilder 'Puppet': Required human bone 'Head' not found", messages[0]);

            // Null arrays read as empty lists.
            Engine.BeginLogCapture();
            Avatar empty = AvatarBuilder.BuildHumanAvatar(top, new HumanDescription());
            m_Made.Add(empty);
            messages = EndCapture();
            NAssert.IsFalse(empty.isValid);
            NAssert.AreEqual(1, messages.Count);
            StringAssert.Contains("AvatarBuilder 'Puppet': Required human bone 'Hips' not found", messages[0]);

            NAssert.Throws<NullReferenceException>(() => AvatarBuilder.BuildHumanAvatar(null, new HumanDescription()));
        }

        [Test]
        public void ADisposedHandlerWarnsAndLeavesThePoseAlone()
        {
            GameObject top;
            Avatar avatar = Human(out top, false);
            HumanPoseHandler handler = new HumanPoseHandler(avatar, top.transform);
            handler.Dispose();
            handler.Dispose();

            HumanPose fresh = new HumanPose();
            HumanPose given = Pose(0.3f);
            Engine.BeginLogCapture();
            handler.GetHumanPose(ref fresh);
            handler.GetHumanPose(ref given);
            handler.SetHumanPose(ref given);
            List<string> messages = EndCapture();
            NAssert.AreEqual(3, messages.Count);
            NAssert.AreEqual(HumanTrait.MuscleCount, fresh.muscles.Length);
            NAssert.AreEqual(Quaternion.identity, fresh.bodyRotation);
            NAssert.AreEqual(Vector3.zero, fresh.bodyPosition);
            HumanPose expected = Pose(0.3f);
            NAssert.AreEqual(expected.bodyPosition, given.bodyPosition);
            NAssert.AreEqual(expected.muscles, given.muscles);
        }

        [Test]
        public void ADestroyedAvatarMakesTheHandlerWarnInsteadOfReadingIt()
        {
            GameObject top;
            Avatar avatar = Human(out top, false);
            HumanPoseHandler handler = new HumanPoseHandler(avatar, top.transform);
            Object.DestroyImmediate(avatar);
            Transform hips = top.transform.Find("B_Hips");
            Vector3 hipsBefore = hips.localPosition;
            HumanPose given = Pose(0.3f);
            Engine.BeginLogCapture();
            handler.SetHumanPose(ref given);
            handler.GetHumanPose(ref given);
            List<string> messages = EndCapture();
            NAssert.AreEqual(2, messages.Count);
            NAssert.AreEqual(hipsBefore, hips.localPosition);
            NAssert.AreEqual(Pose(0.3f).muscles, given.muscles);
            handler.Dispose();
        }

        [Test]
        public void TheConstructorChecksTheRootFirst()
        {
            ArgumentNullException e = NAssert.Throws<ArgumentNullException>(() => new HumanPoseHandler(null, null));
            NAssert.AreEqual("root", e.ParamName);
            GameObject top;
            Human(out top, false);
            e = NAssert.Throws<ArgumentNullException>(() => new HumanPoseHandler(null, top.transform));
            NAssert.AreEqual("avatar", e.ParamName);
        }

        [Test]
        public void TheTablesAnswerQueriesAndRangesOutsideThem()
        {
            for (int dof = 0; dof < 3; ++dof)
                NAssert.AreEqual(-1, HumanTrait.MuscleFromBone(0, dof));
            NAssert.AreEqual(-1, HumanTrait.MuscleFromBone(3, 1));
            NAssert.AreEqual(-1, HumanTrait.MuscleFromBone(54, 2));
            NAssert.AreEqual(-1, HumanTrait.MuscleFromBone(-1, 2));
            NAssert.AreEqual(24, HumanTrait.BoneFromMuscle(52));
            NAssert.AreEqual(39, HumanTrait.BoneFromMuscle(72));
            NAssert.AreEqual(-1, HumanTrait.BoneFromMuscle(92));
            NAssert.AreEqual(-1, HumanTrait.BoneFromMuscle(-1));
            // Every muscle belongs to a bone whose axis gives it back.
            for (int muscle = 0; muscle < HumanTrait.MuscleCount; ++muscle)
            {
                int bone = HumanTrait.BoneFromMuscle(muscle);
                bool found = false;
                for (int dof = 0; dof < 3; ++dof)
                    found |= HumanTrait.MuscleFromBone(bone, dof) == muscle;
                NAssert.IsTrue(found, "muscle " + muscle);
                NAssert.Less(HumanTrait.GetMuscleDefaultMin(muscle), HumanTrait.GetMuscleDefaultMax(muscle), "muscle " + muscle);
            }
            NAssert.AreEqual(-60f, HumanTrait.GetMuscleDefaultMin(kLeftArmDownUp));
            NAssert.AreEqual(100f, HumanTrait.GetMuscleDefaultMax(kLeftArmDownUp));
            NAssert.AreEqual(0f, HumanTrait.GetMuscleDefaultMin(-1));
            NAssert.AreEqual(0f, HumanTrait.GetMuscleDefaultMax(92));
            NAssert.AreEqual(17, HumanTrait.GetParentBone(24));
            NAssert.AreEqual(-1, HumanTrait.GetParentBone(0));
            NAssert.AreEqual(-1, HumanTrait.GetParentBone(54));
            NAssert.AreEqual(15, HumanTrait.RequiredBoneCount);
            int required = 0;
            for (int bone = 0; bone < HumanTrait.BoneCount; ++bone)
                required += HumanTrait.RequiredBone(bone) ? 1 : 0;
            NAssert.AreEqual(15, required);
            NAssert.IsFalse(HumanTrait.RequiredBone(24));
            NAssert.IsFalse(HumanTrait.RequiredBone(-1));
        }

        [Test]
        public void TheBoneQueriesCrossWithTheirValues()
        {
            GameObject top;
            Avatar avatar = Human(out top, false);
            NAssert.Greater(avatar.GetAxisLength(kLeftUpperArm), 0f);
            Quaternion pre = avatar.GetPreRotation(kLeftUpperArm);
            NAssert.AreEqual(1f, Mathf.Sqrt(pre.x * pre.x + pre.y * pre.y + pre.z * pre.z + pre.w * pre.w), 1e-5f);
            Vector3 sign = avatar.GetLimitSign(kLeftUpperArm);
            foreach (float s in new[] { sign.x, sign.y, sign.z })
                NAssert.AreEqual(1f, Mathf.Abs(s));

            // Unmapped (a left finger of a rig without fingers): the neutral answers.
            NAssert.AreEqual(0f, avatar.GetAxisLength(24));
            NAssert.AreEqual(Quaternion.identity, avatar.GetPostRotation(24));
            NAssert.AreEqual(new Vector3(1, 1, 1), avatar.GetLimitSign(24));
            NAssert.AreEqual(Quaternion.identity, avatar.GetZYRoll(24, new Vector3(0.5f, 0.5f, 0.5f)));
            NAssert.AreEqual(Quaternion.identity, avatar.GetZYPostQ(24, Quaternion.identity, new Quaternion(0, 0.6f, 0, 0.8f)));

            // Narrower limits turn the bone less for the same muscle value.
            Vector3 down = new Vector3(0, 0, 0);
            int dof = 0;
            while (HumanTrait.MuscleFromBone(kLeftUpperArm, dof) != kLeftArmDownUp)
                ++dof;
            down[dof] = 1f;
            float wide = Quaternion.Angle(Quaternion.identity, avatar.GetZYRoll(kLeftUpperArm, down));
            avatar.SetMuscleMinMax(kLeftArmDownUp, -10f, 20f);
            float narrow = Quaternion.Angle(Quaternion.identity, avatar.GetZYRoll(kLeftUpperArm, down));
            NAssert.AreEqual(HumanTrait.GetMuscleDefaultMax(kLeftArmDownUp), wide, 0.5f);
            NAssert.AreEqual(20f, narrow, 0.5f);
            avatar.SetParameter(0, 0.3f);

            Object.DestroyImmediate(avatar);
            NAssert.Throws<NullReferenceException>(() => avatar.GetPreRotation(kLeftUpperArm));
            NAssert.Throws<NullReferenceException>(() => avatar.SetParameter(0, 0.3f));
        }

        [Test]
        public void HasColliderNeedsALiveAvatar()
        {
            GameObject crate = new GameObject("Crate");
            m_Made.Add(crate);
            Avatar generic = AvatarBuilder.BuildGenericAvatar(crate, "");
            m_Made.Add(generic);
            NAssert.IsFalse(HumanTrait.HasCollider(generic, 0));
            NAssert.Throws<NullReferenceException>(() => HumanTrait.HasCollider(null, 0));
        }
    }
}
