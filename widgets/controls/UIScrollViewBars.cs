using VuzerAroved;

// The scroll bars and the drag amount: the bars show where the window lies in the content, and
// a bar moved by the user moves the content. ignoreBarCallbacks breaks the loop in which the
// view writes a bar, the bar reports the change and the view would move again.
public partial class UIScrollView
{
    public void UpdateScrollbars()
    {
        UpdateScrollbars(true);
    }

    public virtual void UpdateScrollbars(bool recalculateBounds)
    {
        if (cachedPanel == null)
            return;
        if (horizontalBar == null && verticalBar == null)
        {
            if (recalculateBounds)
                boundsValid = false;
            return;
        }
        if (recalculateBounds)
        {
            boundsValid = false;
            canScroll = shouldMove;
        }
        Bounds b = bounds;
        Vector2 min = b.min;
        Vector2 max = b.max;
        Vector4 clip = cachedPanel.finalClipRegion;
        bool soft = cachedPanel.clipping == UIPanel.Clipping.SoftClip;
        if (horizontalBar != null && max.x > min.x)
        {
            float half = HalfView(clip.z);
            if (soft)
                half -= cachedPanel.clipSoftness.x;
            float viewMin = clip.x - half;
            float viewMax = clip.x + half;
            UpdateScrollbars(horizontalBar, viewMin - min.x, max.x - viewMax, max.x - min.x, half * 2f, false);
        }
        if (verticalBar != null && max.y > min.y)
        {
            float half = HalfView(clip.w);
            if (soft)
                half -= cachedPanel.clipSoftness.y;
            float viewMin = clip.y - half;
            float viewMax = clip.y + half;
            UpdateScrollbars(verticalBar, viewMin - min.y, max.y - viewMax, max.y - min.y, half * 2f, true);
        }
    }

    // Half of the whole, even part of the view's size.
    static float HalfView(float size)
    {
        int whole = Mathf.RoundToInt(size);
        if ((whole & 1) != 0)
            --whole;
        return Mathf.Round(whole * 0.5f);
    }

    protected void UpdateScrollbars(UIProgressBar bar, float contentMin, float contentMax, float contentSize, float viewSize, bool inverted)
    {
        if (bar == null)
            return;
        ignoreBarCallbacks = true;
        try
        {
            float slack;
            if (viewSize < contentSize)
            {
                contentMin = Mathf.Clamp01(contentMin / contentSize);
                contentMax = Mathf.Clamp01(contentMax / contentSize);
                slack = contentMin + contentMax;
                bar.value = BarValue(contentMin, slack, inverted);
            }
            else
            {
                contentMin = Mathf.Clamp01(-contentMin / viewSize);
                contentMax = Mathf.Clamp01(-contentMax / viewSize);
                slack = contentMin + contentMax;
                bar.value = BarValue(contentMin, slack, inverted);
                if (contentSize > 0f)
                {
                    contentMin = Mathf.Clamp01(contentMin / contentSize);
                    contentMax = Mathf.Clamp01(contentMax / contentSize);
                    slack = contentMin + contentMax;
                }
            }
            UIScrollBar sb = bar as UIScrollBar;
            if (sb != null)
                sb.barSize = 1f - slack;
        }
        finally
        {
            ignoreBarCallbacks = false;
        }
    }

    static float BarValue(float contentMin, float slack, bool inverted)
    {
        if (inverted)
            return (slack > 0.001f) ? 1f - contentMin / slack : 0f;
        return (slack > 0.001f) ? contentMin / slack : 1f;
    }

    // x runs from the left end (0) to the right (1), y from the top (0) to the bottom (1).
    // Moving the bars only shifts the clip offset; otherwise the content moves too.
    public virtual void SetDragAmount(float x, float y, bool updateScrollbars)
    {
        if (cachedPanel == null)
            cachedPanel = GetComponent<UIPanel>();
        if (cachedPanel == null)
            return;
        DisableSpring();
        Bounds b = bounds;
        if (b.min.x == b.max.x || b.min.y == b.max.y)
            return;
        Vector4 clip = cachedPanel.finalClipRegion;
        float hx = clip.z * 0.5f;
        float hy = clip.w * 0.5f;
        float left = b.min.x + hx;
        float right = b.max.x - hx;
        float bottom = b.min.y + hy;
        float top = b.max.y - hy;
        if (cachedPanel.clipping == UIPanel.Clipping.SoftClip)
        {
            Vector2 soft = cachedPanel.clipSoftness;
            left -= soft.x;
            right += soft.x;
            bottom -= soft.y;
            top += soft.y;
        }
        float ox = Mathf.Lerp(left, right, x);
        float oy = Mathf.Lerp(top, bottom, y);
        if (!updateScrollbars)
        {
            Vector3 pos = cachedTransform.localPosition;
            if (canMoveHorizontally) pos.x += clip.x - ox;
            if (canMoveVertically) pos.y += clip.y - oy;
            cachedTransform.localPosition = pos;
        }
        if (canMoveHorizontally) clip.x = ox;
        if (canMoveVertically) clip.y = oy;
        Vector4 cr = cachedPanel.baseClipRegion;
        cachedPanel.clipOffset = new Vector2(clip.x - cr.x, clip.y - cr.y);
        if (updateScrollbars)
            UpdateScrollbars(dragTouchId == NoTouch);
    }

    // Shows the content's resetPivot corner or edge at the same place of the view.
    public void ResetPosition()
    {
        if (!WidgetTools.GetActive(this))
            return;
        boundsValid = false;
        Vector2 pv = WidgetMath.GetPivotOffset(resetPivot);
        SetDragAmount(pv.x, 1f - pv.y, false);
        SetDragAmount(pv.x, 1f - pv.y, true);
    }

    // The content follows the bars (the panel's region moved or was resized).
    public void UpdatePosition()
    {
        if (ignoreBarCallbacks || (horizontalBar == null && verticalBar == null))
            return;
        ignoreBarCallbacks = true;
        try
        {
            boundsValid = false;
            Vector2 pv = WidgetMath.GetPivotOffset(resetPivot);
            float x = (horizontalBar != null) ? horizontalBar.value : pv.x;
            float y = (verticalBar != null) ? verticalBar.value : 1f - pv.y;
            SetDragAmount(x, y, false);
            UpdateScrollbars(true);
        }
        finally
        {
            ignoreBarCallbacks = false;
        }
    }

    public void OnScrollBar()
    {
        if (ignoreBarCallbacks)
            return;
        ignoreBarCallbacks = true;
        try
        {
            float x = (horizontalBar != null) ? horizontalBar.value : 0f;
            float y = (verticalBar != null) ? verticalBar.value : 0f;
            SetDragAmount(x, y, false);
        }
        finally
        {
            ignoreBarCallbacks = false;
        }
    }
}
