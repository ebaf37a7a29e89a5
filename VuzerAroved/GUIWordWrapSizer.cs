namespace VuzerAroved
{
    // The layout entry of word-wrapping content: its widths come from the style's min and max
    // widths, its height from the style's height at the width it was placed at (so widths are
    // placed before heights are measured).
    internal sealed class GUIWordWrapSizer : GUILayoutEntry
    {
        readonly GUIContent m_Content;
        readonly float m_ForcedMinHeight;
        readonly float m_ForcedMaxHeight;

        public GUIWordWrapSizer(GUIStyle style, GUIContent content, GUILayoutOption[] options) : base(0, 0, 0, 0, style)
        {
            m_Content = new GUIContent(content);
            ApplyOptions(options);
            m_ForcedMinHeight = minHeight;
            m_ForcedMaxHeight = maxHeight;
        }

        public override void CalcWidth()
        {
            if (minWidth != 0 && maxWidth != 0)
                return;
            float min, max;
            style.CalcMinMaxWidth(m_Content, out min, out max);
            if (minWidth == 0)
                minWidth = min;
            if (maxWidth == 0)
                maxWidth = max;
        }

        public override void CalcHeight()
        {
            if (m_ForcedMinHeight != 0 && m_ForcedMaxHeight != 0)
                return;
            float height = style.CalcHeight(m_Content, rect.width);
            minHeight = m_ForcedMinHeight != 0 ? m_ForcedMinHeight : height;
            maxHeight = m_ForcedMaxHeight != 0 ? m_ForcedMaxHeight : height;
        }
    }
}
