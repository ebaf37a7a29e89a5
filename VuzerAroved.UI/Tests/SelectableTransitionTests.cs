using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // The sprite-swap and animator looks of a control, state by state.
    [TestFixture]
    public class SelectableTransitionTests : SelectableFixture
    {
        static readonly string[] kStates = { "Normal", "Highlighted", "Pressed", "Disabled" };

        Sprite MakeSprite(string name)
        {
            Texture2D texture = Keep(new Texture2D(4, 4));
            Sprite sprite = Keep(Sprite.Create(texture, new Rect(0, 0, 4, 4), new Vector2(0.5f, 0.5f)));
            sprite.name = name;
            return sprite;
        }

        // The swapped-in sprite; "none" while the image shows its own.
        static string Shown(Image image)
        {
            return image.overrideSprite != null ? image.overrideSprite.name : "none";
        }

        [Test]
        public void ASpriteSwapShowsEachStatesSpriteAndTheImagesOwnWhenNormal()
        {
            GameObject go = MakeObject("control", m_Canvas.transform);
            go.AddComponent<CanvasRenderer>();
            Image image = go.AddComponent<Image>();
            image.sprite = MakeSprite("own");
            TestSelectable selectable = go.AddComponent<TestSelectable>();
            NAssert.AreSame(image, selectable.image, "the image found on wake is the target");
            selectable.spriteState = new SpriteState
            {
                highlightedSprite = MakeSprite("highlighted"),
                pressedSprite = MakeSprite("pressed"),
                disabledSprite = MakeSprite("disabled")
            };
            selectable.transition = Selectable.Transition.SpriteSwap;
            NAssert.AreEqual("none", Shown(image), "normal: the image's own sprite");

            selectable.OnPointerEnter(Pointer());
            NAssert.AreEqual("highlighted", Shown(image));
            selectable.OnPointerDown(Pointer());
            NAssert.AreEqual("pressed", Shown(image));
            selectable.OnPointerUp(Pointer());
            NAssert.AreEqual("highlighted", Shown(image), "the pointer is still inside");
            selectable.interactable = false;
            NAssert.AreEqual("disabled", Shown(image));
            selectable.interactable = true;
            NAssert.AreEqual("highlighted", Shown(image));
            selectable.OnPointerExit(Pointer());
            NAssert.AreEqual("none", Shown(image));
            NAssert.AreEqual("own", image.sprite.name, "a swap never replaces the image's own sprite");

            selectable.OnPointerEnter(Pointer());
            selectable.enabled = false;
            NAssert.AreEqual("none", Shown(image), "disabling clears the look at once");
        }

        static AnimationClip Clip(string name)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = name;
            clip.legacy = true;
            clip.SetCurve("", typeof(Transform), "localPosition.z", AnimationCurve.Linear(0f, 0f, 1f, 0f));
            clip.legacy = false;
            return clip;
        }

        // A control on an animator whose controller leads from "Normal" to each other state by
        // the trigger of that state's name.
        TestSelectable MakeAnimated(out Animator animator)
        {
            GameObject go = MakeObject("animated", m_Canvas.transform);
            go.AddComponent<CanvasRenderer>();
            go.AddComponent<TestGraphic>();
            animator = go.AddComponent<Animator>();
            AnimationClip[] clips = new AnimationClip[kStates.Length];
            for (int i = 0; i < kStates.Length; i++)
                clips[i] = Keep(Clip(kStates[i]));
            animator.runtimeAnimatorController = Keep(Engine.MakeAnimatorController("selectable", kStates, clips));
            NAssert.IsNotNull(animator.runtimeAnimatorController);
            TestSelectable selectable = go.AddComponent<TestSelectable>();
            selectable.transition = Selectable.Transition.Animation;
            return selectable;
        }

        static string SetTriggers(Animator animator)
        {
            string set = "";
            for (int i = 1; i < kStates.Length; i++)
            {
                if (animator.GetBool(kStates[i]))
                    set += (set.Length > 0 ? " " : "") + kStates[i];
            }
            return set;
        }

        [Test]
        public void AnAnimationTransitionSetsTheStatesTriggerAndResetsTheOthers()
        {
            Animator animator;
            TestSelectable selectable = MakeAnimated(out animator);
            animator.Update(0f);
            NAssert.AreEqual("", SetTriggers(animator));

            selectable.OnPointerEnter(Pointer());
            NAssert.AreEqual("Highlighted", SetTriggers(animator));
            // No update between: the pending highlight must not survive into the press.
            selectable.OnPointerDown(Pointer());
            NAssert.AreEqual("Pressed", SetTriggers(animator));
            animator.Update(0.1f);
            NAssert.AreEqual(Animator.StringToHash("Pressed"), animator.GetCurrentAnimatorStateInfo(0).shortNameHash);
            NAssert.AreEqual("", SetTriggers(animator), "the transition consumed the trigger");

            selectable.interactable = false;
            NAssert.AreEqual("Disabled", SetTriggers(animator));
            selectable.interactable = true;
            NAssert.AreEqual("Pressed", SetTriggers(animator), "back to the remembered state");
        }

        [Test]
        public void AnAnimationTransitionWithoutAUsableAnimatorDoesNothing()
        {
            Animator animator;
            TestSelectable selectable = MakeAnimated(out animator);
            animator.Update(0f);

            animator.enabled = false;
            selectable.OnPointerEnter(Pointer());
            NAssert.AreEqual("", SetTriggers(animator), "a disabled animator is left alone");
            AnimationTriggers triggers = new AnimationTriggers();
            triggers.pressedTrigger = "";
            selectable.animationTriggers = triggers;
            animator.enabled = true;

            // Selected before the press, so the press itself changes only to "Pressed".
            m_System.SetSelectedGameObject(selectable.gameObject);
            animator.SetTrigger("Disabled");
            selectable.OnPointerDown(Pointer());
            NAssert.AreEqual("Pressed", selectable.State);
            NAssert.IsFalse(animator.GetBool("Pressed"), "an empty trigger name is no trigger");
            NAssert.IsTrue(animator.GetBool("Disabled"), "and resets nothing either");

            animator.runtimeAnimatorController = null;
            NAssert.DoesNotThrow(() => selectable.OnPointerUp(Pointer()));
        }
    }
}
