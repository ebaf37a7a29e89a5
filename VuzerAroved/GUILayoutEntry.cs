using System;

namespace VuzerAroved
{
    // One automatically laid-out rectangle: its size limits, its stretch shares (0: it does not
    // stretch; a flexible space has 10000) and, once placed, its rectangle. Lives for one layout
    // tree. Main thread.
    public class GUILayoutEntry
    {
        public float minWidth, maxWidth, minHeight, maxHeight;
        public Rect rect = new Rect(0, 0, 0, 0);
        public int stretchWidth, stretchHeight;

        GUIStyle m_Style = GUIStyle.none;

        internal static Rect kDummyRect = new Rect(0, 0, 1, 1);
        protected static int indent = 0;

        public GUIStyle style
        {
            get { return m_Style; }
            set
            {
                m_Style = value;
                ApplyStyleSettings(value);
            }
        }

        public virtual RectOffset margin
        {
            get { return style.margin; }
        }

        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            if (style == null)
                style = GUIStyle.none;
            this.style = style;
        }

        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                              GUILayoutOption[] options)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style;
            ApplyOptions(options);
        }

        public virtual void CalcWidth() {}
        public virtual void CalcHeight() {}

        public virtual void SetHorizontal(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }

        public virtual void SetVertical(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        public virtual void ApplyStyleSettings(GUIStyle style)
        {
            stretchWidth = style.fixedWidth == 0 && style.stretchWidth ? 1 : 0;
            stretchHeight = style.fixedHeight == 0 && style.stretchHeight ? 1 : 0;
            m_Style = style;
        }

        public virtual void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            foreach (GUILayoutOption option in options)
            {
                switch (option.type)
                {
                    case GUILayoutOption.Type.fixedWidth:
                        minWidth = maxWidth = (float)option.value;
                        stretchWidth = 0;
                        break;
                    case GUILayoutOption.Type.fixedHeight:
                        minHeight = maxHeight = (float)option.value;
                        stretchHeight = 0;
                        break;
                    case GUILayoutOption.Type.minWidth:
                        minWidth = (float)option.value;
                        if (maxWidth < minWidth)
                            maxWidth = minWidth;
                        break;
                    case GUILayoutOption.Type.maxWidth:
                        maxWidth = (float)option.value;
                        if (minWidth > maxWidth)
                            minWidth = maxWidth;
                        stretchWidth = 0;
                        break;
                    case GUILayoutOption.Type.minHeight:
                        minHeight = (float)option.value;
                        if (maxHeight < minHeight)
                            maxHeight = minHeight;
                        break;
                    case GUILayoutOption.Type.maxHeight:
                        maxHeight = (float)option.value;
                        if (minHeight > maxHeight)
                            minHeight = maxHeight;
                        stretchHeight = 0;
                        break;
                    case GUILayoutOption.Type.stretchWidth:
                        stretchWidth = (int)option.value;
                        break;
                    case GUILayoutOption.Type.stretchHeight:
                        stretchHeight = (int)option.value;
                        break;
                }
            }
            if (maxWidth != 0 && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0 && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        protected static string Indentation()
        {
            return new string(' ', indent);
        }

        public override string ToString()
        {
            return Indentation() + String.Format("{1}-{0} (x:{2}-{3}, y:{4}-{5})", style != null ? "GUIStyle: " + style.name : "GUIStyle: null",
                GetType(), rect.x, rect.xMax, rect.y, rect.yMax) +
                "   -   W: " + minWidth + "-" + maxWidth + (stretchWidth != 0 ? "+" : "") +
                ", H: " + minHeight + "-" + maxHeight + (stretchHeight != 0 ? "+" : "");
        }
    }
}
