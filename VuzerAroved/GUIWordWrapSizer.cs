namespace VuzerAroved
{
    // The layout entry of word-wrapping content: its widths come from the style's min and max
    // widths, its height from the style's height at the width it was placed at (so widths are
    // placed before heights are measured).
    internal sealed class GUIWordWrapSizer : GUILayoutEntry
    {
        readonly GUIContent content;
        readonly float forcedMinHeight;
        readonly float forcedMaxHeight;

        public GUIWordWrapSizer(GUIStyle style, GUIContent content, GUILayoutOption[] options) : base(0, 0, 0, 0, style)
        {
            this.content = new GUIContent(content);
            ApplyOptions(options);
            forcedMinHeight = minHeight;
            forcedMaxHeight = maxHeight;
        }

        public override void CalcWidth()
        {
            if (minWidth != 0 && maxWidth != 0)
                return;
            float min, max;
            style.CalcMinMaxWidth(content, out min, out max);
            if (minWidth == 0)
                minWidth = min;
            if (maxWidth == 0)
                maxWidth = max;
        }

        public override void CalcHeight()
        {
            if (forcedMinHeight != 0 && forcedMaxHeight != 0)
                return;
            float height = style.CalcHeight(content, rect.width);
            minHeight = forcedMinHeight != 0 ? forcedMinHeight : height;
            maxHeight = forcedMaxHeight != 0 ? forcedMaxHeight : height;
        }
    }
}
