using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Experimental.Director;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AnimatorNUnitTests
{
    // Sets, inside OnAnimatorIK, whatever the test put in its static fields.
    public class IKDriver : RezuZarozuzer
    {
        public static readonly List<string> Log = new List<string>();
        public static Action<Animator, int> OnIK;

        void OnAnimatorMove() { Log.Add("OnAnimatorMove"); }

        void OnAnimatorIK(int layerIndex)
        {
            Log.Add("OnAnimatorIK " + layerIndex);
            if (OnIK != null)
                OnIK(GetComponent<Animator>(), layerIndex);
        }
    }

    public class IKLoggingBehaviour : StateMachineBehaviour
    {
        public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex) { IKDriver.Log.Add("enter"); }
        public override void OnStateUpdate(Animator animator, AnimatorStateInfo stateInfo, int layerIndex) { IKDriver.Log.Add("update"); }
        public override void OnStateIK(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
        {
            IKDriver.Log.Add("OnStateIK " + layerIndex + " " + animator.GetIKPositionWeight(AvatarIKGoal.LeftFoot));
        }
    }

    // A humanoid standing in its T-pose rig: goals, look-at and bones set from OnAnimatorIK, the
    // messages' order, and the humanoid members from script.
    [TestFixture]
    public class AnimatorHumanoidTests
    {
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

        GameObject m_Top;
        Animator m_Animator;
        readonly List<Object> m_Made = new List<Object>();

        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(IKDriver));
            Engine.EnsureScriptAsset(typeof(IKLoggingBehaviour));
            IKDriver.Log.Clear();
            IKDriver.OnIK = null;
            m_Top = new GameObject("Puppet");
            m_Made.Add(m_Top);
            string[] names = HumanTrait.BoneName;
            Transform[] node = new Transform[kParent.Length];
            var human = new List<HumanBone>();
            for (int bone = 0; bone < kParent.Length; ++bone)
            {
                GameObject part = new GameObject("B_" + names[bone]);
                part.transform.parent = kParent[bone] == -1 ? m_Top.transform : node[kParent[bone]];
                part.transform.position = kPosition[bone];
                node[bone] = part.transform;
                HumanBone entry = new HumanBone();
                entry.boneName = part.name;
                entry.humanName = names[bone];
                HumanLimit limit = new HumanLimit();
                limit.useDefaultValues = true;   // the kernel's muscle ranges
                entry.limit = limit;
                human.Add(entry);
            }
            var bones = new List<SkeletonBone>();
            Collect(m_Top.transform, bones);
            HumanDescription description = new HumanDescription();
            description.human = human.ToArray();
            description.skeleton = bones.ToArray();
            Avatar avatar = AvatarBuilder.BuildHumanAvatar(m_Top, description);
            m_Made.Add(avatar);
            m_Animator = m_Top.AddComponent<Animator>();
            m_Animator.avatar = avatar;
        }

        [TearDown]
        public void End()
        {
            IKDriver.OnIK = null;
            foreach (Object made in m_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            m_Made.Clear();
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

        // Standing: the body at the normalised height 1, every muscle at 0.
        static AnimationClip Stand()
        {
            AnimationClip clip = new AnimationClip();
            clip.name = "Stand";
            clip.legacy = true;
            clip.SetCurve("", typeof(Animator), "RootT.y", AnimationCurve.Linear(0f, 1f, 1f, 1f));
            clip.SetCurve("", typeof(Animator), "RootQ.w", AnimationCurve.Linear(0f, 1f, 1f, 1f));
            clip.legacy = false;
            return clip;
        }

        // As content stores a figure's clips: looping, the body's whole motion kept in the pose,
        // so the body stands where its curves put it whether or not root motion applies.
        static AnimationClip InPose(AnimationClip clip)
        {
            return TestClips.Stored(clip, true, true);
        }

        RuntimeAnimatorController PlayStanding(StateMachineBehaviour behaviour = null)
        {
            RuntimeAnimatorController controller = Engine.MakeAnimatorController("Stand", new[] { "Stand" }, new[] { InPose(Stand()) });
            if (behaviour != null)
                NAssert.IsTrue(Engine.AttachStateMachineBehaviour(controller, "Stand", behaviour));
            m_Animator.runtimeAnimatorController = controller;
            NAssert.IsTrue(m_Animator.isHuman);
            m_Animator.Update(0f);
            return controller;
        }

        static float Angle(Vector3 a, Vector3 b)
        {
            float cos = Vector3.Dot(a.normalized, b.normalized);
            return (float)(Math.Acos(Math.Max(-1.0, Math.Min(1.0, cos))) * 180.0 / Math.PI);
        }

        // A recorded walk played back: at each recorded time the legs and arm stand as they stood
        // when that frame was written, however far the animator is updated meanwhile.
        [Test]
        public void APlayedBackRecordingPosesTheBonesItRecorded()
        {
            AnimationClip walk = Stand();
            walk.name = "Walk";
            walk.legacy = true;
            walk.SetCurve("", typeof(Animator), "Left Upper Leg Front-Back", AnimationCurve.Linear(0f, -0.6f, 1f, 0.6f));
            walk.SetCurve("", typeof(Animator), "Right Upper Leg Front-Back", AnimationCurve.Linear(0f, 0.6f, 1f, -0.6f));
            walk.SetCurve("", typeof(Animator), "Left Arm Down-Up", AnimationCurve.Linear(0f, -0.4f, 1f, 0.2f));
            walk.legacy = false;
            m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController("Walk", new[] { "Walk" }, new[] { walk });
            HumanBodyBones[] watched = { HumanBodyBones.LeftUpperLeg, HumanBodyBones.RightUpperLeg, HumanBodyBones.LeftLowerLeg,
                                         HumanBodyBones.LeftUpperArm, HumanBodyBones.Hips };
            var recorded = new List<Quaternion[]>();
            Func<Quaternion[]> pose = () => {
                var rotations = new Quaternion[watched.Length];
                for (int i = 0; i < watched.Length; ++i)
                    rotations[i] = m_Animator.GetBoneTransform(watched[i]).localRotation;
                return rotations;
            };
            m_Animator.StartRecording(0);
            m_Animator.Update(0f);
            recorded.Add(pose());
            for (int i = 0; i < 3; ++i)
            {
                m_Animator.Update(0.25f);
                recorded.Add(pose());
            }
            m_Animator.StopRecording();
            NAssert.Less(Math.Abs(Quaternion.Dot(recorded[0][0], recorded[2][0])), 0.999f, "the walk moved the leg");

            m_Animator.StartPlayback();
            foreach (int frame in new[] { 2, 0, 3, 1 })
            {
                m_Animator.playbackTime = 0.25f * frame;
                foreach (float step in new[] { 0f, 0.5f })
                {
                    m_Animator.Update(step);
                    Quaternion[] played = pose();
                    for (int i = 0; i < watched.Length; ++i)
                        NAssert.AreEqual(1f, Math.Abs(Quaternion.Dot(recorded[frame][i], played[i])), 1e-5f,
                                         watched[i] + " at frame " + frame + " after " + step + " s");
                }
            }
            m_Animator.StopPlayback();
        }

        // A reachable goal a little up, out and forward of the standing foot: the foot (its ankle)
        // stands on it after the IK pass; the other foot stays.
        [Test]
        public void FootIKPutsTheFootOnItsGoal()
        {
            Engine.AddScriptComponent(m_Top, typeof(IKDriver));
            PlayStanding();
            m_Animator.Update(0.1f);
            Transform left = m_Animator.GetBoneTransform(HumanBodyBones.LeftFoot);
            Transform right = m_Animator.GetBoneTransform(HumanBodyBones.RightFoot);
            NAssert.AreEqual("B_LeftFoot", left.name);
            Vector3 standing = left.position;
            Vector3 rightStanding = right.position;
            Vector3 goal = standing + new Vector3(-0.05f, 0.2f, 0.1f);
            IKDriver.OnIK = (animator, layer) =>
            {
                animator.SetIKPosition(AvatarIKGoal.LeftFoot, goal);
                animator.SetIKPositionWeight(AvatarIKGoal.LeftFoot, 1f);
                NAssert.AreEqual(1f, animator.GetIKPositionWeight(AvatarIKGoal.LeftFoot));
                NAssert.AreEqual(goal, animator.GetIKPosition(AvatarIKGoal.LeftFoot));
            };
            m_Animator.Update(0.1f);
            NAssert.AreEqual(0f, Vector3.Distance(goal, left.position), 2e-3f, "the foot on its goal");
            NAssert.AreEqual(0f, Vector3.Distance(rightStanding, right.position), 1e-3f, "the other foot stays");

            // Half the weight moves the foot part of the way.
            IKDriver.OnIK = (animator, layer) =>
            {
                animator.SetIKPosition(AvatarIKGoal.LeftFoot, goal);
                animator.SetIKPositionWeight(AvatarIKGoal.LeftFoot, 0.5f);
            };
            m_Animator.Update(0.1f);
            float half = Vector3.Distance(goal, left.position);
            NAssert.Greater(half, 0.02f);
            NAssert.Less(half, Vector3.Distance(goal, standing) - 0.02f);
        }

        // The frame's pose is solved and written before the IK callbacks, and each layer's goals
        // are solved and written before the next layer's callback: inside OnAnimatorIK a walking
        // leg already stands as this frame poses it, and the hand that layer 0 sends toward a goal
        // has gone there when layer 1 is called.
        [Test]
        public void EachIKCallbackSeesThePoseSolvedBeforeIt()
        {
            AnimationClip walk = Stand();
            walk.name = "Walk";
            walk.legacy = true;
            walk.SetCurve("", typeof(Animator), "Left Upper Leg Front-Back", AnimationCurve.Linear(0f, -0.6f, 1f, 0.6f));
            walk.legacy = false;
            m_Animator.runtimeAnimatorController = Engine.MakeLayeredController("Walk", new[] { walk, walk });
            Engine.AddScriptComponent(m_Top, typeof(IKDriver));
            Transform leg = m_Animator.GetBoneTransform(HumanBodyBones.LeftUpperLeg);
            Transform hand = m_Animator.GetBoneTransform(HumanBodyBones.LeftHand);
            var legSeen = new List<Quaternion>();
            var handSeen = new List<Vector3>();
            Vector3 goal = Vector3.zero;
            bool reach = false;
            IKDriver.OnIK = (animator, layer) =>
            {
                legSeen.Add(leg.localRotation);
                handSeen.Add(hand.position);
                if (reach && layer == 0)
                {
                    animator.SetIKPosition(AvatarIKGoal.LeftHand, goal);
                    animator.SetIKPositionWeight(AvatarIKGoal.LeftHand, 1f);
                }
            };
            m_Animator.Update(0f);
            for (int step = 0; step < 3; ++step)
            {
                Quaternion before = leg.localRotation;
                legSeen.Clear();
                m_Animator.Update(0.25f);
                NAssert.AreEqual(2, legSeen.Count, "one IK callback per layer, step " + step);
                NAssert.Less(Math.Abs(Quaternion.Dot(before, leg.localRotation)), 0.9999f, "the walk moved the leg, step " + step);
                foreach (Quaternion seen in legSeen)
                    NAssert.AreEqual(1f, Math.Abs(Quaternion.Dot(leg.localRotation, seen)), 1e-5f, "this frame's leg, step " + step);
            }

            Vector3 standing = hand.position;
            goal = standing + new Vector3(0.1f, -0.1f, 0.15f);
            reach = true;
            handSeen.Clear();
            m_Animator.Update(0.25f);
            NAssert.AreEqual(2, handSeen.Count);
            float unsolved = Vector3.Distance(goal, handSeen[0]);
            NAssert.Greater(unsolved, 0.1f, "layer 0 sees the hand as the clips pose it");
            NAssert.Less(Vector3.Distance(goal, handSeen[1]), 0.5f * unsolved, "layer 1 sees the hand moved to layer 0's goal");
            NAssert.AreEqual(0f, Vector3.Distance(handSeen[1], hand.position), 1e-5f, "as it is written");
        }

        // The head's turn toward the look-at grows with the head weight: none at 0, and at 1 the
        // head looks at the point.
        [Test]
        public void LookAtWeightTurnsTheHeadTowardThePoint()
        {
            Engine.AddScriptComponent(m_Top, typeof(IKDriver));
            PlayStanding();
            // The first step with time settles the avatar (its first evaluation); the second stands.
            m_Animator.Update(0.1f);
            m_Animator.Update(0.1f);
            Transform head = m_Animator.GetBoneTransform(HumanBodyBones.Head);
            Quaternion rest = head.rotation;
            Vector3 point = head.position + new Vector3(1f, 0f, 1f);
            Vector3 restForward = rest * Vector3.forward;
            float[] angles = new float[3];
            float[] weights = { 0f, 0.5f, 1f };
            for (int i = 0; i < weights.Length; ++i)
            {
                float w = weights[i];
                IKDriver.OnIK = (animator, layer) =>
                {
                    animator.SetLookAtPosition(point);
                    animator.SetLookAtWeight(w, 0f, 1f, 0f, 0f);
                };
                m_Animator.Update(0.1f);
                angles[i] = Angle(head.rotation * Vector3.forward, point - head.position);
            }
            // The rig faces +Z and the point lies 45 degrees to its left-forward, level with the head.
            string seen = string.Join(" ", Array.ConvertAll(angles, a => a.ToString("F3")));
            NAssert.AreEqual(45f, Angle(restForward, point - head.position), 0.5f, "at rest " + seen);
            NAssert.AreEqual(45f, angles[0], 0.5f, "weight 0 leaves the head " + seen);
            NAssert.Less(angles[1], angles[0] - 5f, seen);
            NAssert.Less(angles[2], angles[1] - 5f, seen);
            // The solve aims from the head's own look-at pivot, a little off the bone's origin.
            NAssert.Less(angles[2], 5f, "weight 1 looks at the point " + seen);
        }

        // Each update: the state's messages, OnAnimatorMove, then for the layer with an IK pass
        // OnAnimatorIK and after it the state's OnStateIK, which sees the goals the script set.
        [Test]
        public void OnStateIKFollowsOnAnimatorIKInEachUpdate()
        {
            Engine.AddScriptComponent(m_Top, typeof(IKDriver));
            IKDriver.OnIK = (animator, layer) => animator.SetIKPositionWeight(AvatarIKGoal.LeftFoot, 0.25f);
            PlayStanding(ScriptableObject.CreateInstance<IKLoggingBehaviour>());
            foreach (float step in new[] { 0.1f, 0.1f })
            {
                IKDriver.Log.Clear();
                m_Animator.Update(step);
                string[] log = IKDriver.Log.ToArray();
                NAssert.GreaterOrEqual(log.Length, 3, string.Join(" | ", log));
                CollectionAssert.AreEqual(new[] { "OnAnimatorMove", "OnAnimatorIK 0", "OnStateIK 0 0.25" },
                                          new[] { log[log.Length - 3], log[log.Length - 2], log[log.Length - 1] }, string.Join(" | ", log));
            }
        }

        // A state's behaviour hears its IK pass without any OnAnimatorIK receiver on the object.
        [Test]
        public void OnStateIKComesWithoutAnOnAnimatorIKReceiver()
        {
            PlayStanding(ScriptableObject.CreateInstance<IKLoggingBehaviour>());
            IKDriver.Log.Clear();
            m_Animator.Update(0.1f);
            CollectionAssert.Contains(IKDriver.Log, "OnStateIK 0 0", string.Join(" | ", IKDriver.Log.ToArray()));
        }

        // A script's graph that holds a controller playable gets the IK pass its layer asks for:
        // OnAnimatorIK on the object and OnStateIK on the state's behaviour.
        [Test]
        public void AScriptGraphsControllerPlayableGetsItsLayersIKPass()
        {
            Engine.AddScriptComponent(m_Top, typeof(IKDriver));
            RuntimeAnimatorController controller = Engine.MakeAnimatorController("Stand", new[] { "Stand" }, new[] { Stand() });
            NAssert.IsTrue(Engine.AttachStateMachineBehaviour(controller, "Stand", ScriptableObject.CreateInstance<IKLoggingBehaviour>()));
            AnimatorControllerPlayable node = new AnimatorControllerPlayable(controller);
            AnimationMixerPlayable mixer = new AnimationMixerPlayable();
            NAssert.AreEqual(0, mixer.AddInput(node));
            mixer.SetInputWeight(0, 1f);
            m_Animator.Play(mixer);
            m_Animator.Update(0f);
            IKDriver.Log.Clear();
            m_Animator.Update(0.1f);
            string log = string.Join(" | ", IKDriver.Log.ToArray());
            CollectionAssert.Contains(IKDriver.Log, "OnAnimatorIK 0", log);
            CollectionAssert.Contains(IKDriver.Log, "OnStateIK 0 0", log);
            mixer.Dispose();
        }

        // A jump's clip asks for gravity through its "GravityWeight" curve (the body falls under
        // the simulation while it is 1); standing asks for none. The mass-centre switch, the sole
        // heights and the bone test reach script; a destroyed animator raises.
        [Test]
        public void GravityMassCentreFeetAndBonesReachScript()
        {
            NAssert.IsFalse(m_Animator.layersAffectMassCenter, "nothing to keep it before the animator plays");
            PlayStanding();
            m_Animator.Update(0.1f);
            // A clip that keeps the body's height in its pose leaves the body to gravity.
            NAssert.AreEqual(1f, m_Animator.gravityWeight);
            NAssert.IsFalse(m_Animator.layersAffectMassCenter);
            m_Animator.layersAffectMassCenter = true;
            NAssert.IsTrue(m_Animator.layersAffectMassCenter);
            m_Animator.layersAffectMassCenter = false;
            NAssert.IsFalse(m_Animator.layersAffectMassCenter);

            AnimationClip jump = Stand();
            jump.name = "Jump";
            jump.legacy = true;
            jump.SetCurve("", typeof(Animator), "RootT.y", new AnimationCurve(new Keyframe(0f, 1f), new Keyframe(0.5f, 1.5f), new Keyframe(1f, 1f)));
            jump.SetCurve("", typeof(Animator), "GravityWeight", AnimationCurve.Linear(0f, 1f, 1f, 1f));
            jump.legacy = false;
            m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController("Jump", new[] { "Jump" }, new[] { jump });
            m_Animator.Update(0f);
            m_Animator.Update(0.25f);
            NAssert.AreEqual(1f, m_Animator.gravityWeight, "in the air the body falls");

            NAssert.Greater(m_Animator.leftFeetBottomHeight, 0f);
            NAssert.AreEqual(m_Animator.leftFeetBottomHeight, m_Animator.rightFeetBottomHeight, 1e-6f, "the rig is symmetric");
            Transform foot = m_Animator.GetBoneTransform(HumanBodyBones.LeftFoot);
            NAssert.IsTrue(m_Animator.IsBoneTransform(foot));
            GameObject prop = new GameObject("Prop");
            m_Made.Add(prop);
            prop.transform.parent = foot;
            NAssert.IsFalse(m_Animator.IsBoneTransform(prop.transform), "a transform the pose does not drive");
            NAssert.IsFalse(m_Animator.IsBoneTransform(null));

            Object.DestroyImmediate(m_Animator);
            NAssert.Throws<NullReferenceException>(() => { float g = m_Animator.gravityWeight; });
            NAssert.Throws<NullReferenceException>(() => { bool b = m_Animator.layersAffectMassCenter; });
            NAssert.Throws<NullReferenceException>(() => m_Animator.layersAffectMassCenter = true);
            NAssert.Throws<NullReferenceException>(() => { float h = m_Animator.leftFeetBottomHeight; });
            NAssert.Throws<NullReferenceException>(() => { float h = m_Animator.rightFeetBottomHeight; });
            NAssert.Throws<NullReferenceException>(() => m_Animator.IsBoneTransform(foot));
        }

        // The pivot's share between the feet is the left foot's share of the feet's speeds, times
        // the clip's horizontal motion weight (1: its body's motion is not kept in the pose), so the
        // slower foot holds it. Relative to the body the left foot steps forward 0.3 a second and
        // the right 0.1: 0.5 + (0.3 / (0.3 + 0.1) - 0.5) × 1 = 0.75. At 0.2 s the feet stand at
        // (-0.1, 0, 0.06) and (0.1, 0, 0.02) from the body, whose height the clip's motion takes
        // (the animator applies none here), so the pivot lies three quarters of the way from the
        // left foot to the right: (0.05, 0, 0.03) times the human scale.
        [Test]
        public void ThePivotLeansToTheSlowerFoot()
        {
            AnimationClip shuffle = Stand();
            shuffle.name = "Shuffle";
            shuffle.legacy = true;
            shuffle.SetCurve("", typeof(Animator), "LeftFootT.x", AnimationCurve.Linear(0f, -0.1f, 1f, -0.1f));
            shuffle.SetCurve("", typeof(Animator), "LeftFootT.z", AnimationCurve.Linear(0f, 0f, 1f, 0.3f));
            shuffle.SetCurve("", typeof(Animator), "RightFootT.x", AnimationCurve.Linear(0f, 0.1f, 1f, 0.1f));
            shuffle.SetCurve("", typeof(Animator), "RightFootT.z", AnimationCurve.Linear(0f, 0f, 1f, 0.1f));
            shuffle.legacy = false;
            m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController("Shuffle", new[] { "Shuffle" }, new[] { shuffle });
            m_Animator.Update(0f);
            NAssert.AreEqual(0.5f, m_Animator.pivotWeight, 1e-6f, "no foot has moved yet");
            m_Animator.Update(0.2f);
            NAssert.AreEqual(0.75f, m_Animator.pivotWeight, 1e-4f);
            Vector3 expected = new Vector3(0.05f, 0f, 0.03f) * m_Animator.humanScale;
            NAssert.AreEqual(0f, Vector3.Distance(expected, m_Animator.pivotPosition), 1e-4f);
        }

        // Sampling from script reaches the humanoid: a clip made by script has no muscle clip
        // data, so it samples nothing and stands the bones in the neutral pose, the body's centre
        // at the avatar's origin (the hips drop from the standing height to about the ground).
        [Test]
        public void SamplingAClipWithoutMuscleDataStandsTheHumanoidNeutral()
        {
            PlayStanding();
            m_Animator.Update(0.1f);
            Transform hips = m_Animator.GetBoneTransform(HumanBodyBones.Hips);
            NAssert.Greater(hips.position.y, 0.7f, "standing");
            Stand().SampleAnimation(m_Top, 0f);
            NAssert.AreEqual(0f, hips.position.y, 0.3f, "neutral");
        }

        // The built-in root motion hands a rigid body the clip's gravity weight: while a jump's
        // clip asks for gravity (1) the body keeps the simulation's fall; a standing clip asks for
        // none, and the body's vertical speed follows the animation (which does not move up or down).
        [Test]
        public void AJumpKeepsFallingUnderTheSimulationWhileItsClipAsksForGravity()
        {
            Engine.EnsurePhysicsManager();
            Rigidbody body = m_Top.AddComponent<Rigidbody>();
            body.useGravity = false;
            m_Animator.applyRootMotion = true;
            AnimationClip jump = Stand();
            jump.name = "Jump";
            jump.legacy = true;
            jump.SetCurve("", typeof(Animator), "GravityWeight", AnimationCurve.Linear(0f, 1f, 1f, 1f));
            jump.legacy = false;
            foreach (AnimationClip clip in new[] { jump, Stand() })
            {
                m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController(clip.name, new[] { clip.name }, new[] { clip });
                m_Animator.Update(0f);
                body.velocity = new Vector3(0f, -2f, 0f);
                m_Animator.Update(0.1f);
                bool falls = clip == jump;
                NAssert.AreEqual(falls ? 1f : 0f, m_Animator.gravityWeight, clip.name);
                NAssert.AreEqual(falls ? -2f : 0f, body.velocity.y, 1e-4f, clip.name);
            }
        }

        // Outside the IK pass the goals read zero and take nothing; a rotation set inside reads
        // back as set; a head turned by SetBoneLocalRotation stays turned in the written pose.
        [Test]
        public void TheHumanoidMembersReachScript()
        {
            Engine.AddScriptComponent(m_Top, typeof(IKDriver));
            PlayStanding();
            m_Animator.Update(0.1f);
            m_Animator.logWarnings = false;
            m_Animator.SetIKPositionWeight(AvatarIKGoal.RightHand, 1f);
            NAssert.AreEqual(0f, m_Animator.GetIKPositionWeight(AvatarIKGoal.RightHand));
            NAssert.AreEqual(Vector3.zero, m_Animator.GetIKPosition(AvatarIKGoal.RightHand));
            NAssert.AreEqual(Quaternion.identity, m_Animator.GetIKRotation(AvatarIKGoal.RightHand));

            Quaternion set = Quaternion.Euler(10f, 20f, 30f);
            Quaternion turned = Quaternion.Euler(0f, 25f, 0f);
            Quaternion readBack = Quaternion.identity;
            float hintWeight = -1f;
            float rotationWeight = -1f;
            Vector3 hint = new Vector3(-0.2f, 0.5f, 0.4f);
            Vector3 hintRead = Vector3.zero;
            IKDriver.OnIK = (animator, layer) =>
            {
                animator.SetIKRotationWeight(AvatarIKGoal.RightHand, 0.3f);
                rotationWeight = animator.GetIKRotationWeight(AvatarIKGoal.RightHand);
                animator.SetIKHintPosition(AvatarIKHint.LeftKnee, hint);
                hintRead = animator.GetIKHintPosition(AvatarIKHint.LeftKnee);
                animator.SetIKRotation(AvatarIKGoal.RightHand, set);
                readBack = animator.GetIKRotation(AvatarIKGoal.RightHand);
                animator.SetIKHintPositionWeight(AvatarIKHint.LeftKnee, 0.5f);
                hintWeight = animator.GetIKHintPositionWeight(AvatarIKHint.LeftKnee);
                animator.SetBoneLocalRotation(HumanBodyBones.Head, turned);
            };
            m_Animator.Update(0.1f);
            NAssert.AreEqual(0f, Quaternion.Angle(set, readBack), 0.05f);
            NAssert.AreEqual(0.5f, hintWeight);
            NAssert.AreEqual(0.3f, rotationWeight);
            NAssert.AreEqual(hint, hintRead);
            NAssert.AreEqual(0f, Quaternion.Angle(turned, m_Animator.GetBoneTransform(HumanBodyBones.Head).localRotation), 0.1f);

            NAssert.AreEqual(m_Animator.humanScale, m_Animator.bodyPosition.y, 1e-3f);
            NAssert.AreEqual(Vector3.zero, m_Animator.rootPosition);
            m_Animator.rootPosition = new Vector3(0f, 0f, 2f);
            NAssert.AreEqual(new Vector3(0f, 0f, 2f), m_Animator.rootPosition);
            NAssert.AreEqual(Quaternion.identity, m_Animator.rootRotation);
            m_Animator.stabilizeFeet = true;
            NAssert.IsTrue(m_Animator.stabilizeFeet);
            m_Animator.feetPivotActive = 0.25f;
            NAssert.AreEqual(0.25f, m_Animator.feetPivotActive);
            // The pivot's share between the feet: 0.5 plus the feet's speed difference times the
            // clip's horizontal motion weight; standing, neither foot moves, so exactly 0.5.
            NAssert.AreEqual(0.5f, m_Animator.pivotWeight);
            NAssert.IsNull(m_Animator.GetBoneTransform(HumanBodyBones.LeftThumbProximal), "no fingers on this rig");

            NAssert.IsFalse(m_Animator.isMatchingTarget);
            m_Animator.MatchTarget(new Vector3(1f, 0f, 0f), Quaternion.identity, AvatarTarget.Root, new MatchTargetWeightMask(Vector3.one, 0f), 0.5f, 0.9f);
            NAssert.IsTrue(m_Animator.isMatchingTarget);
            m_Animator.InterruptMatchTarget(false);
            NAssert.IsFalse(m_Animator.isMatchingTarget);
            m_Animator.SetTarget(AvatarTarget.Body, 0.5f);
            m_Animator.Update(0.1f);
            // The body's predicted place is its clip's root at that time: on the ground, where the
            // evaluation started.
            NAssert.AreEqual(0f, Vector3.Distance(new Vector3(0f, 0f, 2f), m_Animator.targetPosition), 1e-3f);
            NAssert.AreEqual(0f, Quaternion.Angle(Quaternion.identity, m_Animator.targetRotation), 0.5f, "the body stands upright");
            NAssert.AreEqual(0f, Quaternion.Angle(Quaternion.identity, m_Animator.bodyRotation), 0.5f);
            // The pivot lies between the clip's foot goals; a clip without goal curves has them at the
            // body. The evaluation started where the script placed the root, 2 ahead, and after
            // "OnAnimatorMove" the root went back to the transform, where the body is written.
            NAssert.AreEqual(0f, Vector3.Distance(m_Animator.bodyPosition + new Vector3(0f, 0f, 2f), m_Animator.pivotPosition), 1e-3f);

            Object.DestroyImmediate(m_Animator);
            NAssert.Throws<NullReferenceException>(() => { Vector3 p = m_Animator.bodyPosition; });
            NAssert.Throws<NullReferenceException>(() => m_Animator.GetBoneTransform(HumanBodyBones.Hips));
        }
    }
}
