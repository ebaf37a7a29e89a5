namespace VuzerAroved
{
    // The layout group of GUILayout.BeginScrollView: its content may be larger than the room it
    // gets. The group itself takes the offered size (shrinking to 32 points whatever its content
    // unless options say otherwise); the content is placed at its own minimum when that is larger,
    // and clientWidth and clientHeight tell the scroll view the size of what it scrolls. A
    // horizontal scrollbar is turned on by placement; a vertical one only by the scroll view's
    // always-show argument (the scroll view decides the rest from clientHeight).
    internal sealed class GUIScrollGroup : GUILayoutGroup
    {
        // The smallest size a scroll view shrinks to by itself.
        const float kMinimumScrollSize = 32;

        public float calcMinWidth, calcMaxWidth, calcMinHeight, calcMaxHeight;
        public float clientWidth, clientHeight;
        public bool allowHorizontalScroll = true;
        public bool allowVerticalScroll = true;
        public bool needsHorizontalScrollbar;
        public bool needsVerticalScrollbar;
        public GUIStyle horizontalScrollbar;
        public GUIStyle verticalScrollbar;

        public GUIScrollGroup() {}

        float VerticalScrollbarRoom { get { return verticalScrollbar.fixedWidth + verticalScrollbar.margin.left; } }
        float HorizontalScrollbarRoom { get { return horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top; } }

        public override void CalcWidth()
        {
            float w0 = minWidth, w1 = maxWidth;
            if (allowHorizontalScroll)
                minWidth = maxWidth = 0;
            base.CalcWidth();
            calcMinWidth = minWidth;
            calcMaxWidth = maxWidth;
            if (!allowHorizontalScroll)
                return;
            if (minWidth > kMinimumScrollSize)
                minWidth = kMinimumScrollSize;
            if (w0 != 0)
                minWidth = w0;
            if (w1 != 0)
            {
                maxWidth = w1;
                stretchWidth = 0;
            }
        }

        public override void SetHorizontal(float x, float width)
        {
            float avail = needsVerticalScrollbar ? width - VerticalScrollbarRoom : width;
            if (allowHorizontalScroll && avail < calcMinWidth)
            {
                needsHorizontalScrollbar = true;
                minWidth = calcMinWidth;
                maxWidth = calcMaxWidth;
                base.SetHorizontal(x, calcMinWidth);
                rect.width = width;
                clientWidth = calcMinWidth;
                return;
            }
            needsHorizontalScrollbar = false;
            if (allowHorizontalScroll)
            {
                minWidth = calcMinWidth;
                maxWidth = calcMaxWidth;
            }
            base.SetHorizontal(x, avail);
            rect.width = width;
            clientWidth = avail;
        }

        public override void CalcHeight()
        {
            float h0 = minHeight, h1 = maxHeight;
            if (allowVerticalScroll)
                minHeight = maxHeight = 0;
            base.CalcHeight();
            calcMinHeight = minHeight;
            calcMaxHeight = maxHeight;
            if (needsHorizontalScrollbar)
            {
                float room = HorizontalScrollbarRoom;
                minHeight += room;
                maxHeight += room;
            }
            if (!allowVerticalScroll)
                return;
            if (minHeight > kMinimumScrollSize)
                minHeight = kMinimumScrollSize;
            if (h0 != 0)
                minHeight = h0;
            if (h1 != 0)
            {
                maxHeight = h1;
                stretchHeight = 0;
            }
        }

        public override void SetVertical(float y, float height)
        {
            float avail = needsHorizontalScrollbar ? height - HorizontalScrollbarRoom : height;
            if (allowVerticalScroll && avail < calcMinHeight)
            {
                if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
                    MakeRoomForVerticalScrollbar();
                float keptMin = minHeight, keptMax = maxHeight;
                minHeight = calcMinHeight;
                maxHeight = calcMaxHeight;
                base.SetVertical(y, calcMinHeight);
                minHeight = keptMin;
                maxHeight = keptMax;
                rect.height = height;
                clientHeight = calcMinHeight;
                return;
            }
            if (allowVerticalScroll)
            {
                minHeight = calcMinHeight;
                maxHeight = calcMaxHeight;
            }
            base.SetVertical(y, avail);
            rect.height = height;
            clientHeight = avail;
        }

        // The content is too tall: the vertical scrollbar will take width from it, so the width is
        // laid out again (which may turn the horizontal scrollbar on and change calcMinHeight).
        void MakeRoomForVerticalScrollbar()
        {
            clientWidth = Mathf.Max(rect.width - VerticalScrollbarRoom, calcMinWidth);
            float width = rect.width;
            SetHorizontal(rect.x, clientWidth);
            CalcHeight();
            rect.width = width;
        }
    }
}
