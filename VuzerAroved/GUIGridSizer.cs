namespace VuzerAroved
{
    // The layout entry of GUILayout.SelectionGrid: a grid of equally sized buttons, columns wide,
    // measured from the button style's fixed size, the options or else the largest content. The
    // spacing between cells is the larger of the two facing margins.
    internal sealed class GUIGridSizer : GUILayoutEntry
    {
        readonly int m_Count;
        readonly int m_XCount;
        float m_MinButtonWidth = -1;
        float m_MaxButtonWidth = -1;
        float m_MinButtonHeight = -1;
        float m_MaxButtonHeight = -1;

        int rows
        {
            get
            {
                int rows = m_Count / m_XCount;
                if (m_Count % m_XCount != 0)
                    rows++;
                return rows;
            }
        }

        GUIGridSizer(GUIContent[] contents, int xCount, GUIStyle buttonStyle, GUILayoutOption[] options)
            : base(0, 0, 0, 0, GUIStyle.none)
        {
            m_Count = contents.Length;
            m_XCount = xCount;
            ApplyStyleSettings(buttonStyle);
            ApplyOptions(options);
            if (xCount == 0 || contents.Length == 0)
                return;

            int hSpace = System.Math.Max(buttonStyle.margin.left, buttonStyle.margin.right);
            int vSpace = System.Math.Max(buttonStyle.margin.top, buttonStyle.margin.bottom);
            float hTotal = hSpace * (m_XCount - 1);
            float vTotal = vSpace * (rows - 1);
            if (buttonStyle.fixedWidth != 0)
                m_MinButtonWidth = m_MaxButtonWidth = buttonStyle.fixedWidth;
            if (buttonStyle.fixedHeight != 0)
                m_MinButtonHeight = m_MaxButtonHeight = buttonStyle.fixedHeight;
            if (m_MinButtonWidth == -1)
            {
                if (minWidth != 0)
                    m_MinButtonWidth = (minWidth - hTotal) / m_XCount;
                if (maxWidth != 0)
                    m_MaxButtonWidth = (maxWidth - hTotal) / m_XCount;
            }
            if (m_MinButtonHeight == -1)
            {
                if (minHeight != 0)
                    m_MinButtonHeight = (minHeight - vTotal) / rows;
                if (maxHeight != 0)
                    m_MaxButtonHeight = (maxHeight - vTotal) / rows;
            }
            if (m_MinButtonWidth == -1 || m_MaxButtonWidth == -1 || m_MinButtonHeight == -1 || m_MaxButtonHeight == -1)
                MeasureContents(contents, buttonStyle);

            minWidth = m_MinButtonWidth * m_XCount + hTotal;
            maxWidth = m_MaxButtonWidth * m_XCount + hTotal;
            minHeight = m_MinButtonHeight * rows + vTotal;
            maxHeight = m_MaxButtonHeight * rows + vTotal;
        }

        // The sizes neither the style nor the options gave come from the largest content.
        void MeasureContents(GUIContent[] contents, GUIStyle buttonStyle)
        {
            float cw = 0, ch = 0;
            foreach (GUIContent content in contents)
            {
                Vector2 size = buttonStyle.CalcSize(content);
                cw = Mathf.Max(cw, size.x);
                ch = Mathf.Max(ch, size.y);
            }
            if (m_MinButtonWidth == -1)
                m_MinButtonWidth = m_MaxButtonWidth != -1 ? Mathf.Min(cw, m_MaxButtonWidth) : cw;
            if (m_MaxButtonWidth == -1)
                m_MaxButtonWidth = m_MinButtonWidth != -1 ? Mathf.Max(cw, m_MinButtonWidth) : cw;
            if (m_MinButtonHeight == -1)
                m_MinButtonHeight = m_MaxButtonHeight != -1 ? Mathf.Min(ch, m_MaxButtonHeight) : ch;
            if (m_MaxButtonHeight == -1)
                m_MaxButtonHeight = m_MinButtonHeight != -1 ? Mathf.Max(maxHeight, m_MinButtonHeight) : maxHeight;
        }

        // A rectangle of zeros on the layout event (not the usual dummy), the dummy on a used one.
        public static Rect GetRect(GUIContent[] contents, int xCount, GUIStyle style, GUILayoutOption[] options)
        {
            switch (Event.current.type)
            {
                case EventType.Layout:
                    GUILayoutUtility.current.topLevel.Add(new GUIGridSizer(contents, xCount, style, options));
                    return new Rect(0, 0, 0, 0);
                case EventType.Used:
                    return kDummyRect;
                default:
                    return GUILayoutUtility.current.topLevel.GetNext().rect;
            }
        }
    }
}
