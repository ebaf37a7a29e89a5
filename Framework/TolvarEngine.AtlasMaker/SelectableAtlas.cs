using System;
using VuzerAroved;
using VuzerAroved.UI;

namespace TolvarEngine
{
    public enum UGUITransitionState
    {
        None = 0,
        ColorTint = 1,
        SpriteSwap = 2,
        Animation = 3,
        ColorTintAndSpriteSwap = 4,
    }

    public interface ISelectable
    {
        event Action<int, bool> StateUpdated;
        ColorBlock colors { get; }
        GameObject gameObject { get; }
    }

    public interface ISpriteSelectableOverride
    {
        int CurrentSelectionState { get; }
        bool interactable { get; }
        event Action<int, bool> StateUpdated;
    }

    public interface ISpriteSwapOverride
    {
        SpriteState spriteState { get; set; }
        AnimationTriggers animationTriggers { get; set; }
    }

    // What the atlas selectables and the link image share: the state sprites asked of the atlas
    // data by name, and the state table of a transition.
    public static class SelectableAtlas
    {
        public const int Disabled = 3;

        public static float PixelsPerUnit(AtlasData atlasData)
        {
            return ResolutionManager.CurrentResolutionRefRatio * (float)atlasData.pixelsPerUnit;
        }

        // No request without atlas data or a live texture; unknown names give missing entries.
        public static void LoadStateSprites(SpriteDataController controller, AtlasData atlasData, Texture2D texture,
                                            string highlighted, string pressed, string disabled)
        {
            if ((object)atlasData == null || texture == null)
                return;
            SpriteStateData data = new SpriteStateData();
            data.HighlightedSpriteData = atlasData.FindSpriteData(highlighted);
            data.PressedSpriteData = atlasData.FindSpriteData(pressed);
            data.DisabledSpriteData = atlasData.FindSpriteData(disabled);
            controller.LoadSpriteState(data, texture, PixelsPerUnit(atlasData), false, false);
        }

        // Colour, sprite and trigger of a selection state; an unknown state is black, no sprite,
        // no trigger.
        public static void Choose(int state, ColorBlock colors, SpriteState sprites, AnimationTriggers triggers,
                                  out Color color, out Sprite sprite, out string trigger)
        {
            switch (state)
            {
                case 0: color = colors.normalColor; sprite = null; trigger = triggers.normalTrigger; break;
                case 1: color = colors.highlightedColor; sprite = sprites.highlightedSprite; trigger = triggers.highlightedTrigger; break;
                case 2: color = colors.pressedColor; sprite = sprites.pressedSprite; trigger = triggers.pressedTrigger; break;
                case 3: color = colors.disabledColor; sprite = sprites.disabledSprite; trigger = triggers.disabledTrigger; break;
                default: color = Color.black; sprite = null; trigger = string.Empty; break;
            }
        }

        public static void TriggerAnimation(Animator animator, AnimationTriggers triggers, string trigger)
        {
            if (string.IsNullOrEmpty(trigger) || animator == null || !animator.isActiveAndEnabled || animator.runtimeAnimatorController == null)
                return;
            animator.ResetTrigger(triggers.normalTrigger);
            animator.ResetTrigger(triggers.pressedTrigger);
            animator.ResetTrigger(triggers.highlightedTrigger);
            animator.ResetTrigger(triggers.disabledTrigger);
            animator.SetTrigger(trigger);
        }

        public static UGUITransitionState ByName(Selectable.Transition transition)
        {
            return (UGUITransitionState)Enum.Parse(typeof(UGUITransitionState), transition.ToString());
        }

        public static bool SameAtlas(VuzerAroved.Object current, VuzerAroved.Object next) { return current == next; }

        // Both values scaled by the block's multiplier, alpha included.
        public static Color Tinted(Color color, ColorBlock colors) { return color * colors.colorMultiplier; }
    }
}
