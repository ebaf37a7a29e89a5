using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The animation scene (build.json's scene 12): a puppet whose body bobs and whose head turns,
    // each played by a legacy Animation of its own from clips made here with the clip editing
    // calls, and a button whose Animator plays a controller of two states, Normal and Pressed;
    // Scripts/AnimatorButtonPress.cs sets the Pressed trigger at frame 30. Every clip and the
    // controller are assets of the scene.
    public class AnimationScene : IContentBuilder
    {
        const int Scene = 12;
        const float CrossFade = 0.25f;

        static readonly Vector3 s_PuppetAt = new Vector3(-1.6f, 0, 0);
        static readonly Vector3 s_ButtonScale = new Vector3(1.8f, 0.7f, 0.5f);

        public int Order { get { return 0; } }

        public void Build()
        {
            BuildPuppet();
            BuildButton();
        }

        void BuildPuppet()
        {
            GameObject puppet = ContentBuild.CreateRoot("Puppet");
            puppet.transform.localPosition = s_PuppetAt;
            GameObject body = ContentBuild.CreateChild(puppet, "Body");
            body.transform.localScale = new Vector3(1, 1.4f, 0.8f);
            body.AddComponent<BoxView>().color = new Color(0.9f, 0.25f, 0.2f, 1);
            GameObject head = ContentBuild.CreateChild(puppet, "Head");
            head.transform.localPosition = new Vector3(0, 1.2f, 0);
            GameObject face = ContentBuild.CreateChild(head, "Face");
            face.transform.localScale = new Vector3(0.7f, 0.6f, 0.5f);
            face.AddComponent<BoxView>().color = new Color(0.3f, 0.8f, 0.35f, 1);
            GameObject nose = ContentBuild.CreateChild(head, "Nose");
            nose.transform.localPosition = new Vector3(0, 0, -0.35f);
            nose.transform.localScale = new Vector3(0.15f, 0.15f, 0.3f);
            nose.AddComponent<BoxView>().color = new Color(0.95f, 0.85f, 0.3f, 1);

            AnimationClip bob = LegacyClip("bob");
            bob.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, s_PuppetAt.x, 1, s_PuppetAt.x));
            bob.SetCurve("", typeof(Transform), "localPosition.y", new AnimationCurve(new Keyframe(0, 0), new Keyframe(0.5f, 0.6f), new Keyframe(1, 0)));
            bob.SetCurve("", typeof(Transform), "localPosition.z", AnimationCurve.Linear(0, s_PuppetAt.z, 1, s_PuppetAt.z));
            PlayAutomatically(puppet, bob);

            AnimationClip turn = LegacyClip("turn");
            turn.SetCurve("", typeof(Transform), "localEulerAngles.x", AnimationCurve.Linear(0, 0, 2, 0));
            turn.SetCurve("", typeof(Transform), "localEulerAngles.y", AnimationCurve.Linear(0, 0, 2, 360));
            turn.SetCurve("", typeof(Transform), "localEulerAngles.z", AnimationCurve.Linear(0, 0, 2, 0));
            PlayAutomatically(head, turn);

            ContentBuild.AddSceneAsset(Scene, bob);
            ContentBuild.AddSceneAsset(Scene, turn);
            ContentBuild.AddSceneRoot(Scene, puppet);
        }

        static AnimationClip LegacyClip(string name)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = name;
            clip.legacy = true;
            clip.wrapMode = WrapMode.Loop;
            return clip;
        }

        static void PlayAutomatically(GameObject target, AnimationClip clip)
        {
            Animation animation = target.AddComponent<Animation>();
            animation.AddClip(clip, clip.name);
            animation.clip = clip;
            animation.playAutomatically = true;
        }

        void BuildButton()
        {
            GameObject button = ContentBuild.CreateRoot("Button");
            button.transform.localPosition = new Vector3(1.8f, 0.5f, 0);
            button.transform.localScale = s_ButtonScale;
            button.AddComponent<BoxView>().color = new Color(0.25f, 0.45f, 0.95f, 1);

            AnimationClip normal = ScaleClip("Normal", new Keyframe(0, 1), new Keyframe(1, 1));
            AnimationClip pressed = ScaleClip("Pressed", new Keyframe(0, 1), new Keyframe(0.3f, 0.6f), new Keyframe(0.7f, 0.6f), new Keyframe(1, 1));
            RuntimeAnimatorController controller = ContentBuild.MakeAnimatorController(
                "Button", new[] { "Normal", "Pressed" }, new[] { normal, pressed }, CrossFade);
            Animator animator = button.AddComponent<Animator>();
            animator.runtimeAnimatorController = controller;
            button.AddComponent<AnimatorButtonPress>();

            ContentBuild.AddSceneAsset(Scene, normal);
            ContentBuild.AddSceneAsset(Scene, pressed);
            ContentBuild.AddSceneAsset(Scene, controller);
            ContentBuild.AddSceneRoot(Scene, button);
        }

        // The button's scale times the keys' factor on every axis; the depth shrinks by half
        // as much, so a press reads as pushed in. Script code gives curves to legacy clips only:
        // the clip is one while its curves are set.
        static AnimationClip ScaleClip(string name, params Keyframe[] factors)
        {
            AnimationClip clip = LegacyClip(name);
            string[] axes = { "x", "y", "z" };
            for (int axis = 0; axis < 3; ++axis)
            {
                Keyframe[] keys = new Keyframe[factors.Length];
                for (int k = 0; k < keys.Length; ++k)
                {
                    float factor = axis == 2 ? 1 - (1 - factors[k].value) * 0.5f : factors[k].value;
                    keys[k] = new Keyframe(factors[k].time, s_ButtonScale[axis] * factor);
                }
                clip.SetCurve("", typeof(Transform), "localScale." + axes[axis], new AnimationCurve(keys));
            }
            clip.legacy = false;
            return clip;
        }
    }
}
