using System;

namespace VuzerAroved
{
    // A scroll view's geometry between passes, so that code can bring a rectangle into sight;
    // `apply` hands a scroll made outside BeginScrollView (the wheel, ScrollTo) to the next one.
    public class ScrollViewState
    {
        public Rect position;
        public Rect visibleRect;
        public Rect viewRect;
        public Vector2 scrollPosition;
        public bool apply = false;

        public void ScrollTo(Rect position)
        {
            ScrollTowards(position, Mathf.Infinity);
        }

        public bool ScrollTowards(Rect position, float maxDelta)
        {
            Vector2 scrollVector = ScrollNeeded(position);
            if (scrollVector.sqrMagnitude < 0.0001f)
                return false;
            if (maxDelta == 0)
                return true;
            if (scrollVector.magnitude > maxDelta)
                scrollVector = scrollVector.normalized * maxDelta;
            scrollPosition += scrollVector;
            apply = true;
            return true;
        }

        // How far to scroll to show the rectangle; one larger than the visible area is centred.
        public Vector2 ScrollNeeded(Rect position)
        {
            Rect centered = visibleRect;
            centered.x += scrollPosition.x;
            centered.y += scrollPosition.y;

            float excess = position.width - visibleRect.width;
            if (excess > 0)
            {
                position.width -= excess;
                position.x += excess * 0.5f;
            }
            excess = position.height - visibleRect.height;
            if (excess > 0)
            {
                position.height -= excess;
                position.y += excess * 0.5f;
            }

            Vector2 scrollVector = Vector2.zero;
            if (position.xMax > centered.xMax)
                scrollVector.x += position.xMax - centered.xMax;
            else if (position.xMin < centered.xMin)
                scrollVector.x -= centered.xMin - position.xMin;
            if (position.yMax > centered.yMax)
                scrollVector.y += position.yMax - centered.yMax;
            else if (position.yMin < centered.yMin)
                scrollVector.y -= centered.yMin - position.yMin;

            Rect actualViewRect = viewRect;
            actualViewRect.width = Mathf.Max(actualViewRect.width, visibleRect.width);
            actualViewRect.height = Mathf.Max(actualViewRect.height, visibleRect.height);
            scrollVector.x = Mathf.Clamp(scrollVector.x, actualViewRect.xMin - scrollPosition.x,
                                         actualViewRect.xMax - visibleRect.width - scrollPosition.x);
            scrollVector.y = Mathf.Clamp(scrollVector.y, actualViewRect.yMin - scrollPosition.y,
                                         actualViewRect.yMax - visibleRect.height - scrollPosition.y);
            return scrollVector;
        }
    }
}
