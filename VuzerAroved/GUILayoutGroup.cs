using System;
using System.Collections.Generic;

namespace VuzerAroved
{
    // A row (horizontal) or column (vertical) of layout entries. Measured bottom-up (CalcWidth,
    // then CalcHeight) and placed top-down (SetHorizontal, then SetVertical); along the stacking
    // direction neighbouring margins collapse to the larger one and surplus space goes to the
    // stretching children by their shares. A group without a style hands its children's outer
    // margins to its parent as its own. Main thread.
    public class GUILayoutGroup : GUILayoutEntry
    {
        public List<GUILayoutEntry> entries = new List<GUILayoutEntry>();
        public bool isVertical = true;
        public bool resetCoords = false;
        public float spacing = 0;
        public bool isWindow = false;
        public int windowID = -1;
        public int cursor = 0;
        public int stretchableCountX = 100;
        public int stretchableCountY = 100;
        public bool heightOptionGiven = false;
        public bool widthOptionGiven = false;
        public float childMinWidth = 100;
        public float childMaxWidth = 100;
        public float childMinHeight = 100;
        public float childMaxHeight = 100;
        readonly RectOffset m_Margin = new RectOffset();

        public override RectOffset margin
        {
            get { return m_Margin; }
        }

        public GUILayoutGroup() : base(0, 0, 0, 0, GUIStyle.none) {}

        public GUILayoutGroup(GUIStyle _style, GUILayoutOption[] options) : base(0, 0, 0, 0, _style)
        {
            if (options != null)
                ApplyOptions(options);
            m_Margin.left = _style.margin.left;
            m_Margin.right = _style.margin.right;
            m_Margin.top = _style.margin.top;
            m_Margin.bottom = _style.margin.bottom;
        }

        public override void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            base.ApplyOptions(options);
            foreach (GUILayoutOption option in options)
            {
                switch (option.type)
                {
                    case GUILayoutOption.Type.fixedWidth:
                    case GUILayoutOption.Type.minWidth:
                    case GUILayoutOption.Type.maxWidth:
                        widthOptionGiven = true;
                        break;
                    case GUILayoutOption.Type.fixedHeight:
                    case GUILayoutOption.Type.minHeight:
                    case GUILayoutOption.Type.maxHeight:
                        heightOptionGiven = true;
                        break;
                    case GUILayoutOption.Type.spacing:
                        spacing = (int)option.value;
                        break;
                }
            }
        }

        public override void ApplyStyleSettings(GUIStyle style)
        {
            base.ApplyStyleSettings(style);
            RectOffset styleMargin = style.margin;
            m_Margin.left = styleMargin.left;
            m_Margin.right = styleMargin.right;
            m_Margin.top = styleMargin.top;
            m_Margin.bottom = styleMargin.bottom;
        }

        public void ResetCursor()
        {
            cursor = 0;
        }

        public Rect PeekNext()
        {
            if (cursor < entries.Count)
                return entries[cursor].rect;
            throw new ArgumentException(OutOfEntriesMessage());
        }

        public GUILayoutEntry GetNext()
        {
            if (cursor < entries.Count)
                return entries[cursor++];
            throw new ArgumentException(OutOfEntriesMessage());
        }

        string OutOfEntriesMessage()
        {
            return "Getting control " + cursor + "'s position in a group with only " + entries.Count +
                   " controls when doing " + Event.current.rawType + "\nAborting";
        }

        public Rect GetLast()
        {
            if (cursor == 0)
            {
                Debug.LogError("You cannot call GetLast immediately after beginning a group.");
                return kDummyRect;
            }
            if (cursor <= entries.Count)
                return entries[cursor - 1].rect;
            Debug.LogError("Getting control " + cursor + "'s position in a group with only " + entries.Count +
                           " controls when doing " + Event.current.type);
            return kDummyRect;
        }

        public void Add(GUILayoutEntry e)
        {
            entries.Add(e);
        }

        static bool IsSpacing(GUILayoutEntry e)
        {
            return e.style == GUILayoutUtility.spaceStyle;
        }

        // ---- measuring ----

        public override void CalcWidth()
        {
            if (entries.Count == 0)
            {
                maxWidth = minWidth = style.padding.horizontal;
                return;
            }
            int leftMarginMin = 0;
            int rightMarginMin = 0;
            childMinWidth = 0;
            childMaxWidth = 0;
            stretchableCountX = 0;
            bool first = true;
            if (isVertical)
            {
                foreach (GUILayoutEntry e in entries)
                {
                    e.CalcWidth();
                    RectOffset m = e.margin;
                    if (!IsSpacing(e))
                    {
                        if (!first)
                        {
                            leftMarginMin = Mathf.Min(m.left, leftMarginMin);
                            rightMarginMin = Mathf.Min(m.right, rightMarginMin);
                        }
                        else
                        {
                            leftMarginMin = m.left;
                            rightMarginMin = m.right;
                            first = false;
                        }
                        childMinWidth = Mathf.Max(e.minWidth + m.horizontal, childMinWidth);
                        childMaxWidth = Mathf.Max(e.maxWidth + m.horizontal, childMaxWidth);
                    }
                    stretchableCountX += e.stretchWidth;
                }
                childMinWidth -= leftMarginMin + rightMarginMin;
                childMaxWidth -= leftMarginMin + rightMarginMin;
            }
            else
            {
                int lastMargin = 0;
                foreach (GUILayoutEntry e in entries)
                {
                    e.CalcWidth();
                    RectOffset m = e.margin;
                    if (!IsSpacing(e))
                    {
                        int gap = first ? 0 : (lastMargin > m.left ? lastMargin : m.left);
                        childMinWidth += e.minWidth + spacing + gap;
                        childMaxWidth += e.maxWidth + spacing + gap;
                        lastMargin = m.right;
                        first = false;
                    }
                    else
                    {
                        childMinWidth += e.minWidth;
                        childMaxWidth += e.maxWidth;
                    }
                    stretchableCountX += e.stretchWidth;
                }
                childMinWidth -= spacing;
                childMaxWidth -= spacing;
                leftMarginMin = entries[0].margin.left;
                rightMarginMin = lastMargin;
            }

            float leftPadding, rightPadding;
            if (style == GUIStyle.none && !heightOptionGiven)
            {
                m_Margin.left = leftMarginMin;
                m_Margin.right = rightMarginMin;
                leftPadding = rightPadding = 0;
            }
            else
            {
                leftPadding = Mathf.Max(style.padding.left, leftMarginMin);
                rightPadding = Mathf.Max(style.padding.right, rightMarginMin);
            }

            minWidth = Mathf.Max(minWidth, childMinWidth + leftPadding + rightPadding);
            if (maxWidth == 0)
            {
                stretchWidth += stretchableCountX + (style.stretchWidth ? 1 : 0);
                maxWidth = childMaxWidth + leftPadding + rightPadding;
            }
            else
                stretchWidth = 0;
            maxWidth = Mathf.Max(maxWidth, minWidth);
            if (style.fixedWidth != 0)
            {
                maxWidth = minWidth = style.fixedWidth;
                stretchWidth = 0;
            }
        }

        public override void CalcHeight()
        {
            if (entries.Count == 0)
            {
                maxHeight = minHeight = style.padding.vertical;
                return;
            }
            int topMarginMin = 0;
            int bottomMarginMin = 0;
            childMinHeight = 0;
            childMaxHeight = 0;
            stretchableCountY = 0;
            if (isVertical)
            {
                int lastMargin = 0;
                bool first = true;
                foreach (GUILayoutEntry e in entries)
                {
                    e.CalcHeight();
                    RectOffset m = e.margin;
                    if (!IsSpacing(e))
                    {
                        int gap = first ? 0 : Mathf.Max(lastMargin, m.top);
                        childMinHeight += e.minHeight + spacing + gap;
                        childMaxHeight += e.maxHeight + spacing + gap;
                        lastMargin = m.bottom;
                        first = false;
                    }
                    else
                    {
                        childMinHeight += e.minHeight;
                        childMaxHeight += e.maxHeight;
                    }
                    stretchableCountY += e.stretchHeight;
                }
                childMinHeight -= spacing;
                childMaxHeight -= spacing;
                topMarginMin = entries[0].margin.top;
                bottomMarginMin = lastMargin;
            }
            else
            {
                bool first = true;
                foreach (GUILayoutEntry e in entries)
                {
                    e.CalcHeight();
                    RectOffset m = e.margin;
                    if (!IsSpacing(e))
                    {
                        if (!first)
                        {
                            topMarginMin = Mathf.Min(m.top, topMarginMin);
                            bottomMarginMin = Mathf.Min(m.bottom, bottomMarginMin);
                        }
                        else
                        {
                            topMarginMin = m.top;
                            bottomMarginMin = m.bottom;
                            first = false;
                        }
                        childMinHeight = Mathf.Max(e.minHeight, childMinHeight);
                        childMaxHeight = Mathf.Max(e.maxHeight, childMaxHeight);
                    }
                    stretchableCountY += e.stretchHeight;
                }
            }

            float topPadding, bottomPadding;
            if (style == GUIStyle.none && !widthOptionGiven)
            {
                m_Margin.top = topMarginMin;
                m_Margin.bottom = bottomMarginMin;
                topPadding = bottomPadding = 0;
            }
            else
            {
                topPadding = Mathf.Max(style.padding.top, topMarginMin);
                bottomPadding = Mathf.Max(style.padding.bottom, bottomMarginMin);
            }

            minHeight = Mathf.Max(minHeight, childMinHeight + topPadding + bottomPadding);
            if (maxHeight == 0)
            {
                stretchHeight += stretchableCountY + (style.stretchHeight ? 1 : 0);
                maxHeight = childMaxHeight + topPadding + bottomPadding;
            }
            else
                stretchHeight = 0;
            maxHeight = Mathf.Max(maxHeight, minHeight);
            if (style.fixedHeight != 0)
            {
                maxHeight = minHeight = style.fixedHeight;
                stretchHeight = 0;
            }
        }

        // ---- placing ----

        public override void SetHorizontal(float x, float width)
        {
            base.SetHorizontal(x, width);
            if (resetCoords)
                x = 0;
            RectOffset padding = style.padding;
            if (isVertical)
            {
                if (style != GUIStyle.none)
                {
                    foreach (GUILayoutEntry e in entries)
                    {
                        RectOffset m = e.margin;
                        float leftMar = Mathf.Max(m.left, padding.left);
                        float thisX = x + leftMar;
                        float thisWidth = width - Mathf.Max(m.right, padding.right) - leftMar;
                        if (e.stretchWidth != 0)
                            e.SetHorizontal(thisX, thisWidth);
                        else
                            e.SetHorizontal(thisX, Mathf.Clamp(thisWidth, e.minWidth, e.maxWidth));
                    }
                }
                else
                {
                    float thisX = x - margin.left;
                    float thisWidth = width + margin.horizontal;
                    foreach (GUILayoutEntry e in entries)
                    {
                        RectOffset m = e.margin;
                        if (e.stretchWidth != 0)
                            e.SetHorizontal(thisX + m.left, thisWidth - m.horizontal);
                        else
                            e.SetHorizontal(thisX + m.left, Mathf.Clamp(thisWidth - m.horizontal, e.minWidth, e.maxWidth));
                    }
                }
                return;
            }

            if (style != GUIStyle.none)
            {
                float padLeft = padding.left;
                float padRight = padding.right;
                if (entries.Count != 0)
                {
                    padLeft = Mathf.Max(padLeft, entries[0].margin.left);
                    padRight = Mathf.Max(padRight, entries[entries.Count - 1].margin.right);
                }
                x += padLeft;
                width -= padRight + padLeft;
            }
            float widthMinusSpacing = width - spacing * (entries.Count - 1);
            float t = 0;
            if (childMinWidth != childMaxWidth)
                t = Mathf.Clamp((widthMinusSpacing - childMinWidth) / (childMaxWidth - childMinWidth), 0, 1);
            float perItemStretch = 0;
            if (widthMinusSpacing > childMaxWidth && stretchableCountX > 0)
                perItemStretch = (widthMinusSpacing - childMaxWidth) / stretchableCountX;

            int lastMargin = 0;
            bool first = true;
            foreach (GUILayoutEntry e in entries)
            {
                float thisWidth = Mathf.Lerp(e.minWidth, e.maxWidth, t);
                thisWidth += perItemStretch * e.stretchWidth;
                if (!IsSpacing(e))
                {
                    int leftMargin = e.margin.left;
                    if (first)
                    {
                        leftMargin = 0;
                        first = false;
                    }
                    int margin = lastMargin > leftMargin ? lastMargin : leftMargin;
                    x += margin;
                    lastMargin = e.margin.right;
                }
                e.SetHorizontal(Mathf.Round(x), Mathf.Round(thisWidth));
                x += thisWidth + spacing;
            }
        }

        public override void SetVertical(float y, float height)
        {
            base.SetVertical(y, height);
            if (entries.Count == 0)
                return;
            RectOffset padding = style.padding;
            if (resetCoords)
                y = 0;
            if (isVertical)
            {
                if (style != GUIStyle.none)
                {
                    float padTop = padding.top;
                    float padBottom = padding.bottom;
                    padTop = Mathf.Max(padTop, entries[0].margin.top);
                    padBottom = Mathf.Max(padBottom, entries[entries.Count - 1].margin.bottom);
                    y += padTop;
                    height -= padBottom + padTop;
                }
                float heightMinusSpacing = height - spacing * (entries.Count - 1);
                float t = 0;
                if (childMinHeight != childMaxHeight)
                    t = Mathf.Clamp((heightMinusSpacing - childMinHeight) / (childMaxHeight - childMinHeight), 0, 1);
                float perItemStretch = 0;
                if (heightMinusSpacing > childMaxHeight && stretchableCountY > 0)
                    perItemStretch = (heightMinusSpacing - childMaxHeight) / stretchableCountY;

                int lastMargin = 0;
                bool first = true;
                foreach (GUILayoutEntry e in entries)
                {
                    float thisHeight = Mathf.Lerp(e.minHeight, e.maxHeight, t);
                    thisHeight += perItemStretch * e.stretchHeight;
                    if (!IsSpacing(e))
                    {
                        int topMargin = e.margin.top;
                        if (first)
                        {
                            topMargin = 0;
                            first = false;
                        }
                        int margin = lastMargin > topMargin ? lastMargin : topMargin;
                        y += margin;
                        lastMargin = e.margin.bottom;
                    }
                    e.SetVertical(Mathf.Round(y), Mathf.Round(thisHeight));
                    y += thisHeight + spacing;
                }
                return;
            }

            if (style != GUIStyle.none)
            {
                foreach (GUILayoutEntry e in entries)
                {
                    RectOffset m = e.margin;
                    float topMar = Mathf.Max(m.top, padding.top);
                    float thisY = y + topMar;
                    float thisHeight = height - Mathf.Max(m.bottom, padding.bottom) - topMar;
                    if (e.stretchHeight != 0)
                        e.SetVertical(thisY, thisHeight);
                    else
                        e.SetVertical(thisY, Mathf.Clamp(thisHeight, e.minHeight, e.maxHeight));
                }
            }
            else
            {
                float thisY = y - margin.top;
                float thisHeight = height + margin.vertical;
                foreach (GUILayoutEntry e in entries)
                {
                    RectOffset m = e.margin;
                    if (e.stretchHeight != 0)
                        e.SetVertical(thisY + m.top, thisHeight - m.vertical);
                    else
                        e.SetVertical(thisY + m.top, Mathf.Clamp(thisHeight - m.vertical, e.minHeight, e.maxHeight));
                }
            }
        }

        public override string ToString()
        {
            string text = "";
            string space = Indentation();
            text += space + base.ToString() + " Margins: " + childMinHeight + " {\n";
            indent += 4;
            foreach (GUILayoutEntry e in entries)
                text += e.ToString() + "\n";
            text += space + "}";
            indent -= 4;
            return text;
        }
    }
}
