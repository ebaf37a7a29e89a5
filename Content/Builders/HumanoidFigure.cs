using System.Collections.Generic;
using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The walking figure of the animation scene (build.json's scene 12): a humanoid rig of 20
    // bones (hips, spine, chest, neck, head, shoulders, arms, hands, legs and feet), 1.8 units tall,
    // drawn as a box per bone, with a human avatar built from it. Its Animator plays two layers:
    // the base blends Idle and Walk by "Speed" (1, walking), the upper body layer waves the right
    // arm and turns the head, masked to the muscles above the hips, so the legs keep walking.
    // The clips animate muscles only; the figure walks on the spot.
    public class HumanoidFigure : IContentBuilder
    {
        const int Scene = 12;

        // Bone, parent (-1: the figure's top), position in the T-pose facing +Z.
        struct Bone
        {
            public string name;
            public int parent;
            public Vector3 position;
            public Bone(string name, int parent, float x, float y, float z)
            {
                this.name = name;
                this.parent = parent;
                position = new Vector3(x, y, z);
            }
        }

        static readonly Bone[] s_Bones =
        {
            new Bone("Hips", -1, 0, 1, 0),                 // 0
            new Bone("LeftUpperLeg", 0, -0.1f, 0.95f, 0),  // 1
            new Bone("RightUpperLeg", 0, 0.1f, 0.95f, 0),  // 2
            new Bone("LeftLowerLeg", 1, -0.1f, 0.5f, 0),   // 3
            new Bone("RightLowerLeg", 2, 0.1f, 0.5f, 0),   // 4
            new Bone("LeftFoot", 3, -0.1f, 0.08f, 0),      // 5
            new Bone("RightFoot", 4, 0.1f, 0.08f, 0),      // 6
            new Bone("Spine", 0, 0, 1.1f, 0),              // 7
            new Bone("Chest", 7, 0, 1.3f, 0),              // 8
            new Bone("Neck", 8, 0, 1.5f, 0),               // 9
            new Bone("Head", 9, 0, 1.6f, 0),               // 10
            new Bone("LeftShoulder", 8, -0.05f, 1.45f, 0), // 11
            new Bone("RightShoulder", 8, 0.05f, 1.45f, 0), // 12
            new Bone("LeftUpperArm", 11, -0.2f, 1.45f, 0), // 13
            new Bone("RightUpperArm", 12, 0.2f, 1.45f, 0), // 14
            new Bone("LeftLowerArm", 13, -0.5f, 1.45f, 0), // 15
            new Bone("RightLowerArm", 14, 0.5f, 1.45f, 0), // 16
            new Bone("LeftHand", 15, -0.75f, 1.45f, 0),    // 17
            new Bone("RightHand", 16, 0.75f, 1.45f, 0),    // 18
            new Bone("Jaw", 10, 0, 1.62f, 0.05f),          // 19
        };

        // The box of each bone: its centre and size in the T-pose (world = the top's frame).
        static readonly Vector3[,] s_Boxes =
        {
            { new Vector3(0, 1, 0), new Vector3(0.32f, 0.16f, 0.2f) },
            { new Vector3(-0.1f, 0.72f, 0), new Vector3(0.12f, 0.45f, 0.12f) },
            { new Vector3(0.1f, 0.72f, 0), new Vector3(0.12f, 0.45f, 0.12f) },
            { new Vector3(-0.1f, 0.29f, 0), new Vector3(0.1f, 0.42f, 0.1f) },
            { new Vector3(0.1f, 0.29f, 0), new Vector3(0.1f, 0.42f, 0.1f) },
            { new Vector3(-0.1f, 0.04f, 0.06f), new Vector3(0.1f, 0.08f, 0.24f) },
            { new Vector3(0.1f, 0.04f, 0.06f), new Vector3(0.1f, 0.08f, 0.24f) },
            { new Vector3(0, 1.2f, 0), new Vector3(0.28f, 0.2f, 0.16f) },
            { new Vector3(0, 1.38f, 0), new Vector3(0.36f, 0.2f, 0.2f) },
            { new Vector3(0, 1.55f, 0), new Vector3(0.08f, 0.1f, 0.08f) },
            { new Vector3(0, 1.72f, 0.02f), new Vector3(0.2f, 0.24f, 0.22f) },
            { new Vector3(-0.12f, 1.45f, 0), new Vector3(0.14f, 0.08f, 0.08f) },
            { new Vector3(0.12f, 1.45f, 0), new Vector3(0.14f, 0.08f, 0.08f) },
            { new Vector3(-0.35f, 1.45f, 0), new Vector3(0.3f, 0.09f, 0.09f) },
            { new Vector3(0.35f, 1.45f, 0), new Vector3(0.3f, 0.09f, 0.09f) },
            { new Vector3(-0.625f, 1.45f, 0), new Vector3(0.25f, 0.08f, 0.08f) },
            { new Vector3(0.625f, 1.45f, 0), new Vector3(0.25f, 0.08f, 0.08f) },
            { new Vector3(-0.81f, 1.45f, 0), new Vector3(0.12f, 0.05f, 0.1f) },
            { new Vector3(0.81f, 1.45f, 0), new Vector3(0.12f, 0.05f, 0.1f) },
            { new Vector3(0, 1.64f, 0.1f), new Vector3(0.1f, 0.05f, 0.06f) },
        };

        static readonly Vector3 s_FigureAt = new Vector3(0.2f, -1.35f, -3.5f);

        public int Order { get { return 0; } }

        public void Build()
        {
            GameObject top = ContentBuild.CreateRoot("Walker");
            var transforms = new Transform[s_Bones.Length];
            var human = new List<HumanBone>();
            for (int i = 0; i < s_Bones.Length; ++i)
            {
                GameObject bone = ContentBuild.CreateChild(s_Bones[i].parent < 0 ? top : transforms[s_Bones[i].parent].gameObject, "B_" + s_Bones[i].name);
                bone.transform.position = s_Bones[i].position;
                transforms[i] = bone.transform;
                HumanBone entry = new HumanBone();
                entry.boneName = bone.name;
                entry.humanName = s_Bones[i].name;
                HumanLimit limit = new HumanLimit();
                limit.useDefaultValues = true;   // the kernel's muscle ranges
                entry.limit = limit;
                human.Add(entry);
            }
            var skeleton = new List<SkeletonBone>();
            Collect(top.transform, skeleton);
            HumanDescription description = new HumanDescription();
            description.human = human.ToArray();
            description.skeleton = skeleton.ToArray();
            Avatar avatar = AvatarBuilder.BuildHumanAvatar(top, description);
            avatar.name = "Walker";
            if (!avatar.isHuman)
                throw new ContentBuildException("the walker's avatar is not human");

            for (int i = 0; i < s_Bones.Length; ++i)
            {
                GameObject look = ContentBuild.CreateChild(transforms[i].gameObject, "Look");
                look.transform.position = s_Boxes[i, 0];
                look.transform.localScale = s_Boxes[i, 1];
                look.AddComponent<BoxView>().color = ColourOf(s_Bones[i].name);
            }
            top.transform.position = s_FigureAt;
            top.transform.rotation = Quaternion.Euler(0, 160, 0);

            AnimationClip idle = MuscleClip("Idle");
            AnimationClip walk = MuscleClip("Walk");
            Swing(walk, "Left Upper Leg Front-Back", 0.55f, 0f);
            Swing(walk, "Right Upper Leg Front-Back", 0.55f, 0.5f);
            Swing(walk, "Left Lower Leg Stretch", 0.35f, 0.25f, 0.45f);
            Swing(walk, "Right Lower Leg Stretch", 0.35f, 0.75f, 0.45f);
            Swing(walk, "Left Arm Front-Back", 0.5f, 0.5f);
            Swing(walk, "Right Arm Front-Back", 0.5f, 0f);
            Hold(walk, "Left Arm Down-Up", -0.6f);
            Hold(walk, "Right Arm Down-Up", -0.6f);
            walk.SetCurve("", typeof(Animator), "RootT.y", new AnimationCurve(new Keyframe(0, 1), new Keyframe(0.25f, 1.02f),
                                                                              new Keyframe(0.5f, 1), new Keyframe(0.75f, 1.02f), new Keyframe(1, 1)));
            AnimationClip wave = MuscleClip("Wave");
            Hold(wave, "Right Arm Down-Up", 0.9f);
            Swing(wave, "Right Forearm Stretch", 0.4f, 0f, 0.4f);
            Swing(wave, "Right Arm Twist In-Out", 0.3f, 0f);
            Hold(wave, "Left Arm Down-Up", -0.6f);
            Swing(wave, "Head Turn Left-Right", 0.3f, 0f);
            // The legs stand still here; the layer's mask leaves them to the walk.
            foreach (string leg in new[] { "Left Upper Leg Front-Back", "Right Upper Leg Front-Back", "Left Lower Leg Stretch", "Right Lower Leg Stretch" })
                Hold(wave, leg, 0f);
            // The Animator plays the clips from the muscle clips built here, through its kernel.
            foreach (AnimationClip clip in new[] { idle, walk, wave })
            {
                clip.legacy = false;
                HumanoidContent.BuildMuscleClip(clip, true, true);
            }

            var upperBody = new List<int>();
            string[] muscles = HumanTrait.MuscleName;
            for (int m = 0; m < muscles.Length && m < 52; ++m)
                if (!muscles[m].Contains("Leg") && !muscles[m].Contains("Foot") && !muscles[m].Contains("Toes"))
                    upperBody.Add(1 + m);
            upperBody.AddRange(new[] { 55, 56, 57, 58 });   // the hands' goals and fingers
            RuntimeAnimatorController controller = HumanoidContent.MakeLocomotionController(
                "Walker", "Speed", 1f, new[] { idle, walk }, new[] { 0f, 1f }, wave, upperBody.ToArray());
            Animator animator = top.AddComponent<Animator>();
            animator.avatar = avatar;
            animator.runtimeAnimatorController = controller;
            top.AddComponent<HumanoidClipsProbe>();

            foreach (Object asset in new Object[] { avatar, idle, walk, wave, controller })
                ContentBuild.AddSceneAsset(Scene, asset);
            ContentBuild.AddSceneRoot(Scene, top);
        }

        static Color ColourOf(string bone)
        {
            if (bone.Contains("Leg") || bone.Contains("Foot"))
                return new Color(0.2f, 0.35f, 0.8f, 1);
            if (bone.Contains("Arm") || bone.Contains("Hand") || bone.Contains("Shoulder"))
                return new Color(0.95f, 0.8f, 0.3f, 1);
            if (bone == "Head" || bone == "Neck" || bone == "Jaw")
                return new Color(0.95f, 0.75f, 0.6f, 1);
            return new Color(0.85f, 0.3f, 0.25f, 1);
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

        // A looping one-second clip of the Animator's curves, the body standing at the normalised
        // height 1. Script code gives curves to legacy clips only: the clip is one until built.
        static AnimationClip MuscleClip(string name)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = name;
            clip.legacy = true;
            clip.wrapMode = WrapMode.Loop;
            clip.SetCurve("", typeof(Animator), "RootT.y", AnimationCurve.Linear(0, 1, 1, 1));
            clip.SetCurve("", typeof(Animator), "RootQ.w", AnimationCurve.Linear(0, 1, 1, 1));
            return clip;
        }

        static void Hold(AnimationClip clip, string muscle, float value)
        {
            clip.SetCurve("", typeof(Animator), muscle, AnimationCurve.Linear(0, value, 1, value));
        }

        // centre + amplitude * cos(2 pi (t - phase)) over one second, in eight smooth keys.
        static void Swing(AnimationClip clip, string muscle, float amplitude, float phase, float centre = 0f)
        {
            var keys = new Keyframe[9];
            for (int k = 0; k < keys.Length; ++k)
            {
                float t = k / 8f;
                float angle = 2 * Mathf.PI * (t - phase);
                keys[k] = new Keyframe(t, centre + amplitude * Mathf.Cos(angle), -amplitude * 2 * Mathf.PI * Mathf.Sin(angle),
                                       -amplitude * 2 * Mathf.PI * Mathf.Sin(angle));
            }
            clip.SetCurve("", typeof(Animator), muscle, new AnimationCurve(keys));
        }
    }
}
