using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // Sizes a widget in proportion to its panel from a size given for the 1280 x 720 layout;
    // once (then switched off while playing) or every frame.
    public class UIWidgetStretch : DerudBehaviour
    {
        public static readonly Vector2 LayoutSize = new Vector2(1280f, 720f);

        public bool m_RunOnce = true;
        public UIPanel m_Panel;
        public UIWidget m_Widget;
        public Vector2 m_ReferenceSize = LayoutSize;
        public Vector2 m_Size;

        void Awake() { m_ReferenceSize = LayoutSize; }

        void Update()
        {
            UpdateSize();
            if (m_RunOnce && Application.isPlaying)
                enabled = false;
        }

        // The product first, then the division: the layout sizes are whole pixels.
        public void UpdateSize()
        {
            if (m_Panel == null || m_Widget == null)
                return;
            m_Widget.width = Mathf.FloorToInt(m_Size.x * m_Panel.width / m_ReferenceSize.x);
            m_Widget.height = Mathf.FloorToInt(m_Size.y * m_Panel.height / m_ReferenceSize.y);
        }
    }
}
