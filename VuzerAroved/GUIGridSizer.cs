namespace VuzerAroved
{
    // The layout entry of GUILayout.SelectionGrid: a grid of equally sized buttons, columns wide,
    // measured from the button style's fixed size, the options or else the largest content. The
    // spacing between cells is the larger of the two facing margins.
    internal sealed class GUIGridSizer : GUILayoutEntry
    {
        readonly int cellCount;
        readonly int columns;
        float minButtonWidth = -1;
        float maxButtonWidth = -1;
        float minButtonHeight = -1;
        float maxButtonHeight = -1;

        int rows
        {
            get
            {
                int rows = cellCount / columns;
                if (cellCount % columns != 0)
                    rows++;
                return rows;
            }
        }

        GUIGridSizer(GUIContent[] contents, int xCount, GUIStyle buttonStyle, GUILayoutOption[] options)
            : base(0, 0, 0, 0, GUIStyle.none)
        {
            cellCount = contents.Length;
            columns = xCount;
            ApplyStyleSettings(buttonStyle);
            ApplyOptions(options);
            if (xCount == 0 || contents.Length == 0)
                return;

            int hSpace = System.Math.Max(buttonStyle.margin.left, buttonStyle.margin.right);
            int vSpace = System.Math.Max(buttonStyle.margin.top, buttonStyle.margin.bottom);
            float hTotal = hSpace * (columns - 1);
            float vTotal = vSpace * (rows - 1);
            if (buttonStyle.fixedWidth != 0)
                minButtonWidth = maxButtonWidth = buttonStyle.fixedWidth;
            if (buttonStyle.fixedHeight != 0)
                minButtonHeight = maxButtonHeight = buttonStyle.fixedHeight;
            if (minButtonWidth == -1)
            {
                if (minWidth != 0)
                    minButtonWidth = (minWidth - hTotal) / columns;
                if (maxWidth != 0)
                    maxButtonWidth = (maxWidth - hTotal) / columns;
            }
            if (minButtonHeight == -1)
            {
                if (minHeight != 0)
                    minButtonHeight = (minHeight - vTotal) / rows;
                if (maxHeight != 0)
                    maxButtonHeight = (maxHeight - vTotal) / rows;
            }
            if (minButtonWidth == -1 || maxButtonWidth == -1 || minButtonHeight == -1 || maxButtonHeight == -1)
                MeasureContents(contents, buttonStyle);

            minWidth = minButtonWidth * columns + hTotal;
            maxWidth = maxButtonWidth * columns + hTotal;
            minHeight = minButtonHeight * rows + vTotal;
            maxHeight = maxButtonHeight * rows + vTotal;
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
            if (minButtonWidth == -1)
                minButtonWidth = maxButtonWidth != -1 ? Mathf.Min(cw, maxButtonWidth) : cw;
            if (maxButtonWidth == -1)
                maxButtonWidth = minButtonWidth != -1 ? Mathf.Max(cw, minButtonWidth) : cw;
            if (minButtonHeight == -1)
                minButtonHeight = maxButtonHeight != -1 ? Mathf.Min(ch, maxButtonHeight) : ch;
            if (maxButtonHeight == -1)
                maxButtonHeight = minButtonHeight != -1 ? Mathf.Max(maxHeight, minButtonHeight) : maxHeight;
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
