using System.Runtime.CompilerServices;
using VuzerAroved;

// Pivots, and moving and resizing widgets by whole pixels while their anchors follow.
public static partial class WidgetMath
{
    const int DefaultMinimumSize = 2;
    const int DefaultMaximumSize = 100000;

    // The pivot's place by its value (top-left to bottom-right, row by row); a value outside
    // the nine gives (0, 0). Read from a table, inlined: every fill asks for its widget's pivot.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public static Vector2 GetPivotOffset(UIWidget.Pivot pv)
    {
        int index = (int)pv;
        if ((uint)index >= (uint)PivotOffsets.Length)
            return new Vector2(0f, 0f);
        return PivotOffsets[index];
    }

    static readonly Vector2[] PivotOffsets =
    {
        new Vector2(0f, 1f), new Vector2(0.5f, 1f), new Vector2(1f, 1f),
        new Vector2(0f, 0.5f), new Vector2(0.5f, 0.5f), new Vector2(1f, 0.5f),
        new Vector2(0f, 0f), new Vector2(0.5f, 0f), new Vector2(1f, 0f),
    };

    public static UIWidget.Pivot GetPivot(Vector2 offset)
    {
        int column = (offset.x == 0f) ? 0 : (offset.x == 1f) ? 2 : 1;
        int row = (offset.y == 1f) ? 0 : (offset.y == 0f) ? 2 : 1;
        return (UIWidget.Pivot)(row * 3 + column);
    }

    public static void MoveWidget(UIRect w, float x, float y)
    {
        MoveRect(w, x, y);
    }

    public static void MoveRect(UIRect rect, float x, float y)
    {
        int ix = Mathf.FloorToInt(x + 0.5f);
        int iy = Mathf.FloorToInt(y + 0.5f);
        rect.cachedTransform.localPosition += new Vector3(ix, iy);
        int anchorCount = 0;
        if (rect.leftAnchor.target) { ++anchorCount; rect.leftAnchor.absolute += ix; }
        if (rect.rightAnchor.target) { ++anchorCount; rect.rightAnchor.absolute += ix; }
        if (rect.bottomAnchor.target) { ++anchorCount; rect.bottomAnchor.absolute += iy; }
        if (rect.topAnchor.target) { ++anchorCount; rect.topAnchor.absolute += iy; }
        if (anchorCount != 0)
            rect.UpdateAnchors();
    }

    public static void ResizeWidget(UIWidget w, UIWidget.Pivot pivot, float x, float y)
    {
        ResizeWidget(w, pivot, x, y, DefaultMinimumSize, DefaultMinimumSize, DefaultMaximumSize, DefaultMaximumSize);
    }

    // The pivot names the dragged edge or corner; the centre takes x and y as the wanted size.
    public static void ResizeWidget(UIWidget w, UIWidget.Pivot pivot, float x, float y,
                                    int minWidth, int minHeight, int maxWidth, int maxHeight)
    {
        if (pivot == UIWidget.Pivot.Center)
        {
            int diffX = Mathf.RoundToInt(x - w.width);
            int diffY = Mathf.RoundToInt(y - w.height);
            diffX = diffX - (diffX & 1);
            diffY = diffY - (diffY & 1);
            if ((diffX | diffY) != 0)
            {
                diffX >>= 1;
                diffY >>= 1;
                AdjustWidget(w, -diffX, -diffY, diffX, diffY, minWidth, minHeight);
            }
            return;
        }
        Vector3 v = Quaternion.Inverse(w.cachedTransform.localRotation) * new Vector3(x, y);
        switch (pivot)
        {
            case UIWidget.Pivot.BottomLeft: AdjustWidget(w, v.x, v.y, 0, 0, minWidth, minHeight, maxWidth, maxHeight); break;
            case UIWidget.Pivot.Left: AdjustWidget(w, v.x, 0, 0, 0, minWidth, minHeight, maxWidth, maxHeight); break;
            case UIWidget.Pivot.TopLeft: AdjustWidget(w, v.x, 0, 0, v.y, minWidth, minHeight, maxWidth, maxHeight); break;
            case UIWidget.Pivot.Top: AdjustWidget(w, 0, 0, 0, v.y, minWidth, minHeight, maxWidth, maxHeight); break;
            case UIWidget.Pivot.TopRight: AdjustWidget(w, 0, 0, v.x, v.y, minWidth, minHeight, maxWidth, maxHeight); break;
            case UIWidget.Pivot.Right: AdjustWidget(w, 0, 0, v.x, 0, minWidth, minHeight, maxWidth, maxHeight); break;
            case UIWidget.Pivot.BottomRight: AdjustWidget(w, 0, v.y, v.x, 0, minWidth, minHeight, maxWidth, maxHeight); break;
            case UIWidget.Pivot.Bottom: AdjustWidget(w, 0, v.y, 0, 0, minWidth, minHeight, maxWidth, maxHeight); break;
        }
    }

    public static void AdjustWidget(UIWidget w, float left, float bottom, float right, float top)
    {
        AdjustWidget(w, left, bottom, right, top, DefaultMinimumSize, DefaultMinimumSize, DefaultMaximumSize, DefaultMaximumSize);
    }

    public static void AdjustWidget(UIWidget w, float left, float bottom, float right, float top, int minWidth, int minHeight)
    {
        AdjustWidget(w, left, bottom, right, top, minWidth, minHeight, DefaultMaximumSize, DefaultMaximumSize);
    }

    // Moves the widget's edges (along its own axes) by whole pixels within the size limits;
    // a centred axis keeps even sizes so its edges stay on whole pixels.
    public static void AdjustWidget(UIWidget w, float left, float bottom, float right, float top,
                                    int minWidth, int minHeight, int maxWidth, int maxHeight)
    {
        Vector2 piv = w.pivotOffset;
        Transform t = w.cachedTransform;
        Quaternion rot = t.localRotation;
        int iLeft = Mathf.FloorToInt(left + 0.5f);
        int iBottom = Mathf.FloorToInt(bottom + 0.5f);
        int iRight = Mathf.FloorToInt(right + 0.5f);
        int iTop = Mathf.FloorToInt(top + 0.5f);
        if (piv.x == 0.5f && (iLeft == 0 || iRight == 0))
        {
            iLeft = ((iLeft >> 1) << 1);
            iRight = ((iRight >> 1) << 1);
        }
        if (piv.y == 0.5f && (iBottom == 0 || iTop == 0))
        {
            iBottom = ((iBottom >> 1) << 1);
            iTop = ((iTop >> 1) << 1);
        }
        Vector3 offset = PivotMovement(piv, rot, iLeft, iBottom, iRight, iTop);
        minWidth = Mathf.Max(minWidth, w.minWidth);
        minHeight = Mathf.Max(minHeight, w.minHeight);
        int finalWidth = w.width + iRight - iLeft;
        int finalHeight = w.height + iTop - iBottom;
        Vector3 constraint = Vector3.zero;
        finalWidth = LimitSize(finalWidth, minWidth, maxWidth, iLeft != 0, piv.x, ref constraint.x);
        finalHeight = LimitSize(finalHeight, minHeight, maxHeight, iBottom != 0, piv.y, ref constraint.y);
        Vector3 pos = t.localPosition + offset + rot * constraint;
        t.localPosition = pos;
        if (piv.x == 0.5f)
            finalWidth = ((finalWidth >> 1) << 1);
        if (piv.y == 0.5f)
            finalHeight = ((finalHeight >> 1) << 1);
        w.SetDimensions(finalWidth, finalHeight);
        if (w.isAnchored)
            RebaseAnchors(w, t, pos, piv, finalWidth, finalHeight);
    }

    static Vector3 PivotMovement(Vector2 piv, Quaternion rot, int iLeft, int iBottom, int iRight, int iTop)
    {
        Vector3 rotatedTL = rot * new Vector3(iLeft, iTop);
        Vector3 rotatedTR = rot * new Vector3(iRight, iTop);
        Vector3 rotatedBL = rot * new Vector3(iLeft, iBottom);
        Vector3 rotatedBR = rot * new Vector3(iRight, iBottom);
        Vector3 rotatedL = rot * new Vector3(iLeft, 0f);
        Vector3 rotatedR = rot * new Vector3(iRight, 0f);
        Vector3 rotatedT = rot * new Vector3(0f, iTop);
        Vector3 rotatedB = rot * new Vector3(0f, iBottom);
        Vector3 offset = Vector3.zero;
        if (piv.x == 0f && piv.y == 1f) offset = rotatedTL;
        else if (piv.x == 1f && piv.y == 0f) offset = rotatedBR;
        else if (piv.x == 0f && piv.y == 0f) offset = rotatedBL;
        else if (piv.x == 1f && piv.y == 1f) offset = rotatedTR;
        else if (piv.x == 0f && piv.y == 0.5f) offset = rotatedL + (rotatedT + rotatedB) * 0.5f;
        else if (piv.x == 1f && piv.y == 0.5f) offset = rotatedR + (rotatedT + rotatedB) * 0.5f;
        else if (piv.x == 0.5f && piv.y == 1f) offset = rotatedT + (rotatedL + rotatedR) * 0.5f;
        else if (piv.x == 0.5f && piv.y == 0f) offset = rotatedB + (rotatedL + rotatedR) * 0.5f;
        else if (piv.x == 0.5f && piv.y == 0.5f) offset = (rotatedL + rotatedR + rotatedT + rotatedB) * 0.5f;
        offset.z = 0f;
        return offset;
    }

    // Past a limit the edge that moved is held back so the size stays at the limit.
    static int LimitSize(int size, int min, int max, bool movedFirstEdge, float pivot, ref float constraint)
    {
        int limit = (size < min) ? min : (size > max) ? max : size;
        if (limit == size)
            return size;
        if (movedFirstEdge)
            constraint -= Mathf.Lerp(limit - size, 0f, pivot);
        else
            constraint += Mathf.Lerp(0f, limit - size, pivot);
        return limit;
    }

    static void RebaseAnchors(UIWidget w, Transform t, Vector3 pos, Vector2 piv, int finalWidth, int finalHeight)
    {
        Transform parent = t.parent;
        float x = pos.x - piv.x * finalWidth;
        float y = pos.y - piv.y * finalHeight;
        if (w.leftAnchor.target) w.leftAnchor.SetHorizontal(parent, x);
        if (w.rightAnchor.target) w.rightAnchor.SetHorizontal(parent, x + finalWidth);
        if (w.bottomAnchor.target) w.bottomAnchor.SetVertical(parent, y);
        if (w.topAnchor.target) w.topAnchor.SetVertical(parent, y + finalHeight);
    }
}
