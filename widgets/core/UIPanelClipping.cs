using VuzerAroved;

// The panel's area: a clip region in its local space moved by a scroll offset, its soft
// edges, the visibility tests of widgets and points against it and every clipping panel above,
// the panel's corners and sides, the anchoring of the region, and constraining content into it.
public partial class UIPanel
{
    public enum Clipping
    {
        NoClipping = 0,
        SoftClip = 3,
        ConstrainOnly = 4,
    }

    // Culling pauses this long after the region last moved (when culling is off during drags).
    const float CullPauseAfterMove = 0.15f;
    const float FirstCullPause = 0.001f;
    const float RegionTolerance = 0.001f;
    const float MinimumRegionSize = 2f;
    const float ConstrainSpringStrength = 13f;

    [SerializeField] Clipping mClipping = Clipping.NoClipping;
    [SerializeField] Vector4 mClipRange = new Vector4(0f, 0f, 300f, 200f);
    [SerializeField] Vector2 mClipSoftness = new Vector2(4f, 4f);
    [SerializeField] Vector2 mClipOffset = Vector2.zero;

    Vector2 mMin = Vector2.zero;
    Vector2 mMax = Vector2.zero;

    static float[] mTemp = new float[4];
    static Vector3[] mCorners = new Vector3[4];

    public Vector2 clipMin { get { return mMin; } }
    public Vector2 clipMax { get { return mMax; } }
    public float cullResumeTime { get { return mCullTime; } }

    public Clipping clipping
    {
        get { return mClipping; }
        set
        {
            if (mClipping != value)
            {
                mResized = true;
                mClipping = value;
                mMatrixFrame = -1;
            }
        }
    }

    public bool hasClipping { get { return mClipping == Clipping.SoftClip; } }

    // Culls by region: clipping that is neither none nor constrain-only (stored values off the
    // table, 1 and 2, cull too).
    bool cullsByRegion { get { return mClipping != Clipping.NoClipping && mClipping != Clipping.ConstrainOnly; } }

    public int clipCount
    {
        get
        {
            int count = 0;
            for (UIPanel p = this; p != null; p = p.mParentPanel)
                if (p.mClipping == Clipping.SoftClip)
                    ++count;
            return count;
        }
    }

    public bool hasCumulativeClipping { get { return clipCount != 0; } }

    public bool clipsChildren { get { return hasCumulativeClipping; } }

    public Vector2 clipOffset
    {
        get { return mClipOffset; }
        set
        {
            if (Mathf.Abs(mClipOffset.x - value.x) > RegionTolerance || Mathf.Abs(mClipOffset.y - value.y) > RegionTolerance)
            {
                mClipOffset = value;
                InvalidateClipping();
                if (clipMovedCallback != null)
                    clipMovedCallback(this);
            }
        }
    }

    public Vector4 baseClipRegion
    {
        get { return mClipRange; }
        set
        {
            if (Mathf.Abs(mClipRange.x - value.x) > RegionTolerance || Mathf.Abs(mClipRange.y - value.y) > RegionTolerance ||
                Mathf.Abs(mClipRange.z - value.z) > RegionTolerance || Mathf.Abs(mClipRange.w - value.w) > RegionTolerance)
            {
                mResized = true;
                PauseCulling();
                mClipRange = value;
                mMatrixFrame = -1;
                UIScrollView sv = GetComponent<UIScrollView>();
                if (sv != null)
                    sv.UpdatePosition();
                if (clipMovedCallback != null)
                    clipMovedCallback(this);
            }
        }
    }

    public Vector4 clipRange { get { return baseClipRegion; } set { baseClipRegion = value; } }

    public Vector2 clipSoftness
    {
        get { return mClipSoftness; }
        set
        {
            if (mClipSoftness != value)
                mClipSoftness = value;
        }
    }

    public Vector4 finalClipRegion
    {
        get
        {
            Vector2 size = GetViewSize();
            if (mClipping != Clipping.NoClipping)
                return new Vector4(mClipRange.x + mClipOffset.x, mClipRange.y + mClipOffset.y, size.x, size.y);
            return new Vector4(0f, 0f, size.x, size.y);
        }
    }

    public float width { get { return GetViewSize().x; } }

    public float height { get { return GetViewSize().y; } }

    public Vector2 GetViewSize()
    {
        if (mClipping != Clipping.NoClipping)
            return new Vector2(mClipRange.z, mClipRange.w);
        return WidgetTools.screenSize;
    }

    // The screen in the root's units.
    public Vector2 GetWindowSize()
    {
        UIRoot rt = root;
        Vector2 size = WidgetTools.screenSize;
        if (rt != null)
            size *= rt.GetPixelSizeAdjustment(Mathf.RoundToInt(size.y));
        return size;
    }

    // The very first change pauses nothing; later ones pause culling for a moment.
    void PauseCulling()
    {
        mCullTime = (mCullTime == 0f) ? FirstCullPause : RealTime.time + CullPauseAfterMove;
    }

    // Child panels' clipping follows their parent's.
    public void InvalidateClipping()
    {
        mResized = true;
        mMatrixFrame = -1;
        PauseCulling();
        for (int i = 0, imax = list.Count; i < imax; ++i)
        {
            UIPanel p = list[i];
            if (p != this && p.mParentPanel == this)
                p.InvalidateClipping();
        }
    }

    // At most once per frame; the effective centre shifts the area even without a region.
    public void UpdateTransformMatrix()
    {
        int fc = Time.frameCount;
        if (mMatrixFrame == fc)
            return;
        mMatrixFrame = fc;
        worldToLocal = cachedTransform.worldToLocalMatrix;
        Vector2 size = GetViewSize() * 0.5f;
        float x = mClipOffset.x + mClipRange.x;
        float y = mClipOffset.y + mClipRange.y;
        mMin.x = x - size.x;
        mMin.y = y - size.y;
        mMax.x = x + size.x;
        mMax.y = y + size.y;
    }

    public override Vector3[] localCorners
    {
        get
        {
            if (mClipping == Clipping.NoClipping)
            {
                Vector3[] corners = worldCorners;
                Transform wt = cachedTransform;
                for (int i = 0; i < 4; ++i)
                    corners[i] = wt.InverseTransformPoint(corners[i]);
                return corners;
            }
            FillRegionCorners();
            return mCorners;
        }
    }

    public override Vector3[] worldCorners
    {
        get
        {
            if (mClipping != Clipping.NoClipping)
            {
                FillRegionCorners();
                Transform wt = cachedTransform;
                for (int i = 0; i < 4; ++i)
                    mCorners[i] = wt.TransformPoint(mCorners[i]);
                return mCorners;
            }
            if (anchorCamera != null)
            {
                Vector3[] corners = WidgetTools.GetWorldCorners(mCam);
                for (int i = 0; i < 4; ++i)
                    mCorners[i] = corners[i];
            }
            else
            {
                Vector2 size = GetViewSize();
                float x0 = -0.5f * size.x, y0 = -0.5f * size.y;
                float x1 = x0 + size.x, y1 = y0 + size.y;
                mCorners[0] = new Vector3(x0, y0);
                mCorners[1] = new Vector3(x0, y1);
                mCorners[2] = new Vector3(x1, y1);
                mCorners[3] = new Vector3(x1, y0);
            }
            if (offsetByCamera)
            {
                Vector3 pos = cachedTransform.position;
                for (int i = 0; i < 4; ++i)
                    mCorners[i] += pos;
            }
            return mCorners;
        }
    }

    void FillRegionCorners()
    {
        float x0 = mClipOffset.x + mClipRange.x - 0.5f * mClipRange.z;
        float y0 = mClipOffset.y + mClipRange.y - 0.5f * mClipRange.w;
        float x1 = x0 + mClipRange.z;
        float y1 = y0 + mClipRange.w;
        mCorners[0] = new Vector3(x0, y0);
        mCorners[1] = new Vector3(x0, y1);
        mCorners[2] = new Vector3(x1, y1);
        mCorners[3] = new Vector3(x1, y0);
    }

    public override Vector3[] GetSides(Transform relativeTo)
    {
        if (mClipping != Clipping.NoClipping)
        {
            float x0 = mClipOffset.x + mClipRange.x - 0.5f * mClipRange.z;
            float y0 = mClipOffset.y + mClipRange.y - 0.5f * mClipRange.w;
            float x1 = x0 + mClipRange.z;
            float y1 = y0 + mClipRange.w;
            float hx = (x0 + x1) * 0.5f;
            float hy = (y0 + y1) * 0.5f;
            Transform wt = cachedTransform;
            mCorners[0] = wt.TransformPoint(x0, hy, 0f);
            mCorners[1] = wt.TransformPoint(hx, y1, 0f);
            mCorners[2] = wt.TransformPoint(x1, hy, 0f);
            mCorners[3] = wt.TransformPoint(hx, y0, 0f);
            if (relativeTo != null)
                for (int i = 0; i < 4; ++i)
                    mCorners[i] = relativeTo.InverseTransformPoint(mCorners[i]);
            return mCorners;
        }
        if (anchorCamera != null && offsetByCamera)
        {
            Vector3[] sides = WidgetTools.GetSides(mCam);
            Vector3 off = cachedTransform.position;
            for (int i = 0; i < 4; ++i)
                sides[i] += off;
            if (relativeTo != null)
                for (int i = 0; i < 4; ++i)
                    sides[i] = relativeTo.InverseTransformPoint(sides[i]);
            return sides;
        }
        return base.GetSides(relativeTo);
    }

    // An overlap test: a widget partly inside counts as visible.
    public bool IsVisible(Vector3 a, Vector3 b, Vector3 c, Vector3 d)
    {
        UpdateTransformMatrix();
        a = worldToLocal.MultiplyPoint3x4(a);
        b = worldToLocal.MultiplyPoint3x4(b);
        c = worldToLocal.MultiplyPoint3x4(c);
        d = worldToLocal.MultiplyPoint3x4(d);
        mTemp[0] = a.x; mTemp[1] = b.x; mTemp[2] = c.x; mTemp[3] = d.x;
        float minX = Mathf.Min(mTemp);
        float maxX = Mathf.Max(mTemp);
        mTemp[0] = a.y; mTemp[1] = b.y; mTemp[2] = c.y; mTemp[3] = d.y;
        float minY = Mathf.Min(mTemp);
        float maxY = Mathf.Max(mTemp);
        if (maxX < mMin.x || maxY < mMin.y)
            return false;
        if (minX > mMax.x || minY > mMax.y)
            return false;
        return true;
    }

    public bool IsVisible(Vector3 worldPos)
    {
        if (mAlpha < 0.001f)
            return false;
        if (!cullsByRegion)
            return true;
        UpdateTransformMatrix();
        Vector3 pos = worldToLocal.MultiplyPoint3x4(worldPos);
        if (pos.x < mMin.x || pos.y < mMin.y || pos.x > mMax.x || pos.y > mMax.y)
            return false;
        return true;
    }

    // The widget's corners must lie (partly) inside every panel above that culls it.
    public bool IsVisible(UIWidget w)
    {
        Vector3[] corners = null;
        for (UIPanel p = this; p != null; p = p.mParentPanel)
        {
            if (!p.cullsByRegion && !w.cullOffScreen)
                continue;
            if (corners == null)
                corners = w.worldCorners;
            if (!p.IsVisible(corners[0], corners[1], corners[2], corners[3]))
                return false;
        }
        return true;
    }

    public bool Affects(UIWidget w)
    {
        if (w == null || w.panel == null)
            return false;
        for (UIPanel p = this; p != null; p = p.mParentPanel)
        {
            if (p == w.panel)
                return true;
            if (!p.hasCumulativeClipping)
                return false;
        }
        return false;
    }

    // The smallest move that brings the rectangle inside the area (shrunk by the soft edges
    // when it clips).
    public virtual Vector3 CalculateConstrainOffset(Vector2 min, Vector2 max)
    {
        Vector4 cr = finalClipRegion;
        float offsetX = cr.z * 0.5f;
        float offsetY = cr.w * 0.5f;
        Vector2 minRect = new Vector2(min.x, min.y);
        Vector2 maxRect = new Vector2(max.x, max.y);
        Vector2 minArea = new Vector2(cr.x - offsetX, cr.y - offsetY);
        Vector2 maxArea = new Vector2(cr.x + offsetX, cr.y + offsetY);
        if (mClipping == Clipping.SoftClip)
        {
            minArea.x += mClipSoftness.x;
            minArea.y += mClipSoftness.y;
            maxArea.x -= mClipSoftness.x;
            maxArea.y -= mClipSoftness.y;
        }
        return WidgetMath.ConstrainRect(minRect, maxRect, minArea, maxArea);
    }

    // Moves the target by the smallest offset that brings the bounds (in the panel's space)
    // inside the area: at once, or by a spring on unscaled time. False when nothing had to move.
    public bool ConstrainTargetToBounds(Transform target, ref Bounds targetBounds, bool immediate)
    {
        Vector3 offset = CalculateConstrainOffset(targetBounds.min, targetBounds.max);
        if (offset.sqrMagnitude <= 0f)
            return false;
        if (immediate)
        {
            target.localPosition += offset;
            targetBounds.center += offset;
            SpringPosition sp = target.GetComponent<SpringPosition>();
            if (sp != null)
                sp.enabled = false;
        }
        else
        {
            SpringPosition sp = SpringPosition.Begin(target.gameObject, target.localPosition + offset, ConstrainSpringStrength);
            sp.ignoreTimeScale = true;
            sp.worldSpace = false;
        }
        return true;
    }

    public bool ConstrainTargetToBounds(Transform target, bool immediate)
    {
        Bounds bounds = WidgetMath.CalculateRelativeWidgetBounds(cachedTransform, target);
        return ConstrainTargetToBounds(target, ref bounds, immediate);
    }

    protected override void OnAnchor()
    {
        if (mClipping == Clipping.NoClipping)
            return;
        Transform trans = cachedTransform;
        Transform parentTrans = trans.parent;
        Vector2 size = GetViewSize();
        Vector2 offset = trans.localPosition;
        float lt, bt, rt, tt;
        if (leftAnchor.target == bottomAnchor.target && leftAnchor.target == rightAnchor.target &&
            leftAnchor.target == topAnchor.target)
        {
            Vector3[] sides = leftAnchor.GetSides(parentTrans);
            if (sides != null)
            {
                lt = WidgetMath.Lerp(sides[0].x, sides[2].x, leftAnchor.relative) + leftAnchor.absolute;
                rt = WidgetMath.Lerp(sides[0].x, sides[2].x, rightAnchor.relative) + rightAnchor.absolute;
                bt = WidgetMath.Lerp(sides[3].y, sides[1].y, bottomAnchor.relative) + bottomAnchor.absolute;
                tt = WidgetMath.Lerp(sides[3].y, sides[1].y, topAnchor.relative) + topAnchor.absolute;
            }
            else
            {
                Vector2 lp = GetLocalPos(leftAnchor, parentTrans);
                lt = lp.x + leftAnchor.absolute;
                bt = lp.y + bottomAnchor.absolute;
                rt = lp.x + rightAnchor.absolute;
                tt = lp.y + topAnchor.absolute;
            }
        }
        else
        {
            lt = leftAnchor.target ? HorizontalEdge(leftAnchor, parentTrans) : mClipRange.x - 0.5f * size.x;
            rt = rightAnchor.target ? HorizontalEdge(rightAnchor, parentTrans) : mClipRange.x + 0.5f * size.x;
            bt = bottomAnchor.target ? VerticalEdge(bottomAnchor, parentTrans) : mClipRange.y - 0.5f * size.y;
            tt = topAnchor.target ? VerticalEdge(topAnchor, parentTrans) : mClipRange.y + 0.5f * size.y;
        }
        lt -= offset.x + mClipOffset.x;
        rt -= offset.x + mClipOffset.x;
        bt -= offset.y + mClipOffset.y;
        tt -= offset.y + mClipOffset.y;
        float newX = Mathf.Lerp(lt, rt, 0.5f);
        float newY = Mathf.Lerp(bt, tt, 0.5f);
        float w = rt - lt;
        float h = tt - bt;
        float minx = Mathf.Max(MinimumRegionSize, mClipSoftness.x);
        float miny = Mathf.Max(MinimumRegionSize, mClipSoftness.y);
        if (w < minx) w = minx;
        if (h < miny) h = miny;
        baseClipRegion = new Vector4(newX, newY, w, h);
    }

    // Sizes are whole and even (the region is centred) and at least 2.
    public override void SetRect(float x, float y, float width, float height)
    {
        int finalWidth = Mathf.FloorToInt(width + 0.5f);
        int finalHeight = Mathf.FloorToInt(height + 0.5f);
        finalWidth = ((finalWidth >> 1) << 1);
        finalHeight = ((finalHeight >> 1) << 1);
        if (finalWidth < 2) finalWidth = 2;
        if (finalHeight < 2) finalHeight = 2;
        baseClipRegion = new Vector4(Mathf.FloorToInt(x + 0.5f), Mathf.FloorToInt(y + 0.5f), finalWidth, finalHeight);
        if (!isAnchored)
            return;
        Transform t = cachedTransform.parent;
        if (leftAnchor.target) leftAnchor.SetHorizontal(t, x);
        if (rightAnchor.target) rightAnchor.SetHorizontal(t, x + width);
        if (bottomAnchor.target) bottomAnchor.SetVertical(t, y);
        if (topAnchor.target) topAnchor.SetVertical(t, y + height);
    }
}
