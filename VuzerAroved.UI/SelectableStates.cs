using System;
using VuzerAroved;
using VuzerAroved.Serialization;

namespace VuzerAroved.UI
{
    // The colours of a colour-tint transition, one per selection state.
    [Serializable]
    public struct ColorBlock : IEquatable<ColorBlock>
    {
        [FormerlySerializedAs("normalColor")] [SerializeField] Color m_NormalColor;
        [FormerlySerializedAs("highlightedColor")] [FormerlySerializedAs("m_SelectedColor")] [SerializeField] Color m_HighlightedColor;
        [FormerlySerializedAs("pressedColor")] [SerializeField] Color m_PressedColor;
        [FormerlySerializedAs("disabledColor")] [SerializeField] Color m_DisabledColor;
        [Range(1, 5)] [SerializeField] float m_ColorMultiplier;
        [FormerlySerializedAs("fadeDuration")] [SerializeField] float m_FadeDuration;

        public Color normalColor { get { return m_NormalColor; } set { m_NormalColor = value; } }
        public Color highlightedColor { get { return m_HighlightedColor; } set { m_HighlightedColor = value; } }
        public Color pressedColor { get { return m_PressedColor; } set { m_PressedColor = value; } }
        public Color disabledColor { get { return m_DisabledColor; } set { m_DisabledColor = value; } }
        public float colorMultiplier { get { return m_ColorMultiplier; } set { m_ColorMultiplier = value; } }
        public float fadeDuration { get { return m_FadeDuration; } set { m_FadeDuration = value; } }

        public static ColorBlock defaultColorBlock
        {
            get
            {
                return new ColorBlock
                {
                    m_NormalColor = new Color32(255, 255, 255, 255),
                    m_HighlightedColor = new Color32(245, 245, 245, 255),
                    m_PressedColor = new Color32(200, 200, 200, 255),
                    m_DisabledColor = new Color32(200, 200, 200, 128),
                    m_ColorMultiplier = 1.0f,
                    m_FadeDuration = 0.1f
                };
            }
        }

        public override bool Equals(object obj)
        {
            if (!(obj is ColorBlock))
                return false;
            return Equals((ColorBlock)obj);
        }

        public bool Equals(ColorBlock other)
        {
            return normalColor == other.normalColor && highlightedColor == other.highlightedColor
                && pressedColor == other.pressedColor && disabledColor == other.disabledColor
                && colorMultiplier == other.colorMultiplier && fadeDuration == other.fadeDuration;
        }

        public static bool operator ==(ColorBlock point1, ColorBlock point2)
        {
            return point1.Equals(point2);
        }

        public static bool operator !=(ColorBlock point1, ColorBlock point2)
        {
            return !point1.Equals(point2);
        }

        public override int GetHashCode()
        {
            return base.GetHashCode();
        }
    }

    // The sprites of a sprite-swap transition; the normal state shows the image's own sprite.
    [Serializable]
    public struct SpriteState : IEquatable<SpriteState>
    {
        [FormerlySerializedAs("highlightedSprite")] [FormerlySerializedAs("m_SelectedSprite")] [SerializeField] Sprite m_HighlightedSprite;
        [FormerlySerializedAs("pressedSprite")] [SerializeField] Sprite m_PressedSprite;
        [FormerlySerializedAs("disabledSprite")] [SerializeField] Sprite m_DisabledSprite;

        public Sprite highlightedSprite { get { return m_HighlightedSprite; } set { m_HighlightedSprite = value; } }
        public Sprite pressedSprite { get { return m_PressedSprite; } set { m_PressedSprite = value; } }
        public Sprite disabledSprite { get { return m_DisabledSprite; } set { m_DisabledSprite = value; } }

        public bool Equals(SpriteState other)
        {
            return highlightedSprite == other.highlightedSprite && pressedSprite == other.pressedSprite && disabledSprite == other.disabledSprite;
        }
    }

    // The animator trigger of each selection state.
    [Serializable]
    public class AnimationTriggers
    {
        const string kDefaultNormalAnimName = "Normal";
        const string kDefaultSelectedAnimName = "Highlighted";
        const string kDefaultPressedAnimName = "Pressed";
        const string kDefaultDisabledAnimName = "Disabled";

        [FormerlySerializedAs("normalTrigger")] [SerializeField] string m_NormalTrigger = kDefaultNormalAnimName;
        [FormerlySerializedAs("highlightedTrigger")] [FormerlySerializedAs("m_SelectedTrigger")] [SerializeField] string m_HighlightedTrigger = kDefaultSelectedAnimName;
        [FormerlySerializedAs("pressedTrigger")] [SerializeField] string m_PressedTrigger = kDefaultPressedAnimName;
        [FormerlySerializedAs("disabledTrigger")] [SerializeField] string m_DisabledTrigger = kDefaultDisabledAnimName;

        public string normalTrigger { get { return m_NormalTrigger; } set { m_NormalTrigger = value; } }
        public string highlightedTrigger { get { return m_HighlightedTrigger; } set { m_HighlightedTrigger = value; } }
        public string pressedTrigger { get { return m_PressedTrigger; } set { m_PressedTrigger = value; } }
        public string disabledTrigger { get { return m_DisabledTrigger; } set { m_DisabledTrigger = value; } }
    }

    // How navigation finds a control's neighbours.
    [Serializable]
    public struct Navigation : IEquatable<Navigation>
    {
        [Flags]
        public enum Mode
        {
            None = 0,
            Horizontal = 1,
            Vertical = 2,
            Automatic = 3,
            Explicit = 4
        }

        [FormerlySerializedAs("mode")] [SerializeField] Mode m_Mode;
        [FormerlySerializedAs("selectOnUp")] [SerializeField] Selectable m_SelectOnUp;
        [FormerlySerializedAs("selectOnDown")] [SerializeField] Selectable m_SelectOnDown;
        [FormerlySerializedAs("selectOnLeft")] [SerializeField] Selectable m_SelectOnLeft;
        [FormerlySerializedAs("selectOnRight")] [SerializeField] Selectable m_SelectOnRight;

        public Mode mode { get { return m_Mode; } set { m_Mode = value; } }
        public Selectable selectOnUp { get { return m_SelectOnUp; } set { m_SelectOnUp = value; } }
        public Selectable selectOnDown { get { return m_SelectOnDown; } set { m_SelectOnDown = value; } }
        public Selectable selectOnLeft { get { return m_SelectOnLeft; } set { m_SelectOnLeft = value; } }
        public Selectable selectOnRight { get { return m_SelectOnRight; } set { m_SelectOnRight = value; } }

        public static Navigation defaultNavigation
        {
            get { return new Navigation { m_Mode = Mode.Automatic }; }
        }

        public bool Equals(Navigation other)
        {
            return mode == other.mode && selectOnUp == other.selectOnUp && selectOnDown == other.selectOnDown
                && selectOnLeft == other.selectOnLeft && selectOnRight == other.selectOnRight;
        }
    }
}
