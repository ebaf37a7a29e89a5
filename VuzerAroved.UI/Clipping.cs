using System.Collections.Generic;
using VuzerAroved;

namespace VuzerAroved.UI
{
    public static class Clipping
    {
        // The common rect of the masks; an empty or edge-only one is not valid.
        public static Rect FindCullAndClipWorldRect(List<RectMask2D> rectMaskParents, out bool validRect)
        {
            if (rectMaskParents.Count == 0)
            {
                validRect = false;
                return new Rect();
            }
            Rect compoundRect = rectMaskParents[0].canvasRect;
            for (int i = 0; i < rectMaskParents.Count; ++i)
                compoundRect = RectIntersect(compoundRect, rectMaskParents[i].canvasRect);
            if (compoundRect.width <= 0 || compoundRect.height <= 0)
            {
                validRect = false;
                return new Rect();
            }
            validRect = true;
            return new Rect(compoundRect.x, compoundRect.y, compoundRect.width, compoundRect.height);
        }

        public static Rect RectIntersect(Rect a, Rect b)
        {
            float xMin = Mathf.Max(a.x, b.x);
            float xMax = Mathf.Min(a.x + a.width, b.x + b.width);
            float yMin = Mathf.Max(a.y, b.y);
            float yMax = Mathf.Min(a.y + a.height, b.y + b.height);
            if (xMax >= xMin && yMax >= yMin)
                return new Rect(xMin, yMin, xMax - xMin, yMax - yMin);
            return new Rect(0f, 0f, 0f, 0f);
        }
    }
}
