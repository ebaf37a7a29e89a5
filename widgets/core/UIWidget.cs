using System;
using System.Runtime.CompilerServices;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

// The base of everything drawn: a rectangle of whole-pixel size around a pivot, with a depth
// among its panel's widgets, a colour whose alpha multiplies down the hierarchy, and the quads
// of its geometry. It belongs to the nearest panel above it. Its panel asks it every frame
// whether it moved and whether its quads must be rebuilt: it refills them (OnFill) only when
// something that affects them changed, and only re-transforms them when it merely moved.
// Main thread only; `cornerBuffer` is overwritten by every corner or side query.
public class UIWidget : UIRect
{
    public enum Pivot
    {
        TopLeft,
        Top,
        TopRight,
        Left,
        Center,
        Right,
        BottomLeft,
        Bottom,
        BottomRight,
    }

    public enum AspectRatioSource
    {
        Free,
        FromWidth,
        FromHeight,
    }

    public delegate void OnDimensionsChanged();
    public delegate void OnPostFillCallback(UIWidget widget, int bufferOffset, BetterList<Vector3> verts,
                                            BetterList<Vector2> uvs, BetterList<Color32> cols);
    public delegate bool HitCheck(Vector3 worldPos);

    // Visibility thresholds: an alpha at or below this draws nothing.
    const float VisibleAlpha = 0.001f;
    // A move is recognised past 0.001 units in panel space (squared), so jitter from unrelated
    // transform updates does not trigger copies.
    const float MovedDistanceSquared = 0.000001f;
    const float AnchorMovedDistanceSquared = 0.001f;
    const int DefaultSize = 100;
    const float OldScaleSize = 8f;

    [SerializeField] protected Color mColor = Color.white;
    [SerializeField] protected Pivot mPivot = Pivot.Center;
    [SerializeField] protected int mWidth = DefaultSize;
    [SerializeField] protected int mHeight = DefaultSize;
    [SerializeField] protected int mDepth = 0;

    public OnDimensionsChanged dimensionsCallback;
    public OnPostFillCallback postFillCallback;
    public bool autoResizeCollider = false;
    public bool cullOffScreen = false;
    public AspectRatioSource aspectRatioSource = AspectRatioSource.Free;
    public float aspectRatio = 1f;
    public HitCheck hitCheckCallback;

    [NonSerialized] public UIPanel panel;
    [NonSerialized] public UIGeometry geometry = new UIGeometry();
    [NonSerialized] public bool geometryEnabled = true;
    [NonSerialized] protected bool mPlayMode = true;
    [NonSerialized] protected Vector4 mDrawRegion = new Vector4(0f, 0f, 1f, 1f);
    [NonSerialized] Matrix4x4 mLocalToPanel;
    [NonSerialized] bool mIsVisibleByAlpha = true;
    [NonSerialized] bool mIsVisibleByPanel = true;
    [NonSerialized] bool mIsInFront = true;
    [NonSerialized] float mLastAlpha = 0f;
    [NonSerialized] bool mMoved = false;
    [NonSerialized] public UIDrawCall drawCall;
    [NonSerialized] protected Vector3[] mCorners = new Vector3[4];
    [NonSerialized] int mAlphaFrameID = -1;
    int mMatrixFrame = -1;
    Vector3 mOldV0;
    Vector3 mOldV1;

    public bool isPlaying { get { return mPlayMode; } }
    public Matrix4x4 localToPanel { get { return mLocalToPanel; } }
    public bool visibleByAlpha { get { return mIsVisibleByAlpha; } }
    public bool visibleByPanel { get { return mIsVisibleByPanel; } }
    public bool inFront { get { return mIsInFront; } }
    public bool moved { get { return mMoved; } }

    // Set like rawPivot: a shared generic setter would trade Vector4's tolerant == for exact
    // equality.
    public Vector4 drawRegion
    {
        get { return mDrawRegion; }
        set
        {
            if (mDrawRegion != value)
            {
                mDrawRegion = value;
                OutlineChanged();
            }
        }
    }

    public Vector2 pivotOffset
    {
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        get { return WidgetMath.GetPivotOffset(mPivot); }
    }

    // Mirrors height: each axis has its own minimum, aspect source, anchors and field, and one
    // body choosing among them all would read worse than the two.
    public int width
    {
        get { return mWidth; }
        set
        {
            int min = minWidth;
            if (value < min)
                value = min;
            if (mWidth == value || aspectRatioSource == AspectRatioSource.FromHeight)
                return;
            if (isAnchoredHorizontally)
                AdjustWidthByAnchors(value);
            else
                SetDimensions(value, mHeight);
        }
    }

    // Mirrors width, axis for axis.
    public int height
    {
        get { return mHeight; }
        set
        {
            int min = minHeight;
            if (value < min)
                value = min;
            if (mHeight == value || aspectRatioSource == AspectRatioSource.FromWidth)
                return;
            if (isAnchoredVertically)
                AdjustHeightByAnchors(value);
            else
                SetDimensions(mWidth, value);
        }
    }

    // The change moves anchored edges, so the anchors are re-based.
    void AdjustWidthByAnchors(int value)
    {
        if (leftAnchor.target && rightAnchor.target)
        {
            if (mPivot == Pivot.BottomLeft || mPivot == Pivot.Left || mPivot == Pivot.TopLeft)
            {
                WidgetMath.AdjustWidget(this, 0f, 0f, value - mWidth, 0f);
            }
            else if (mPivot == Pivot.BottomRight || mPivot == Pivot.Right || mPivot == Pivot.TopRight)
            {
                WidgetMath.AdjustWidget(this, mWidth - value, 0f, 0f, 0f);
            }
            else
            {
                int diff = value - mWidth;
                diff = diff - (diff & 1);
                if (diff != 0)
                    WidgetMath.AdjustWidget(this, -diff * 0.5f, 0f, diff * 0.5f, 0f);
            }
        }
        else if (leftAnchor.target)
        {
            WidgetMath.AdjustWidget(this, 0f, 0f, value - mWidth, 0f);
        }
        else
        {
            WidgetMath.AdjustWidget(this, mWidth - value, 0f, 0f, 0f);
        }
    }

    void AdjustHeightByAnchors(int value)
    {
        if (bottomAnchor.target && topAnchor.target)
        {
            if (mPivot == Pivot.TopLeft || mPivot == Pivot.Top || mPivot == Pivot.TopRight)
            {
                WidgetMath.AdjustWidget(this, 0f, mHeight - value, 0f, 0f);
            }
            else if (mPivot == Pivot.BottomLeft || mPivot == Pivot.Bottom || mPivot == Pivot.BottomRight)
            {
                WidgetMath.AdjustWidget(this, 0f, 0f, 0f, value - mHeight);
            }
            else
            {
                int diff = value - mHeight;
                diff = diff - (diff & 1);
                if (diff != 0)
                    WidgetMath.AdjustWidget(this, 0f, -diff * 0.5f, 0f, diff * 0.5f);
            }
        }
        else if (bottomAnchor.target)
        {
            WidgetMath.AdjustWidget(this, 0f, 0f, 0f, value - mHeight);
        }
        else
        {
            WidgetMath.AdjustWidget(this, 0f, mHeight - value, 0f, 0f);
        }
    }

    // Changing only the alpha invalidates the children too; only the RGB, the widget alone.
    public Color color
    {
        get { return mColor; }
        set
        {
            if (mColor != value)
            {
                bool alphaChange = (mColor.a != value.a);
                mColor = value;
                Invalidate(alphaChange);
            }
        }
    }

    public override float alpha
    {
        get { return mColor.a; }
        set
        {
            if (mColor.a != value)
            {
                mColor.a = value;
                Invalidate(true);
            }
        }
    }

    public bool isVisible
    {
        get
        {
            // WidgetTools.GetActive's test with the game object this widget keeps: a panel asks
            // this of every widget it refills, and the engine query for the game object cost as
            // much as the two others together.
            return mIsVisibleByPanel && mIsVisibleByAlpha && mIsInFront && finalAlpha > VisibleAlpha &&
                   this && enabled && cachedGameObject.activeInHierarchy;
        }
    }

    public bool hasVertices
    {
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        get { return geometry != null && geometry.hasVertices; }
    }

    // Set like drawRegion, which keeps its own body for Vector4's tolerant ==.
    public Pivot rawPivot
    {
        get { return mPivot; }
        set
        {
            if (mPivot != value)
            {
                mPivot = value;
                OutlineChanged();
            }
        }
    }

    // Changes the pivot without moving what is drawn.
    public Pivot pivot
    {
        get { return mPivot; }
        set
        {
            if (mPivot == value)
                return;
            Vector3 before = worldCorners[0];
            mPivot = value;
            mChanged = true;
            Vector3 after = worldCorners[0];
            Transform t = cachedTransform;
            Vector3 pos = t.position;
            float z = t.localPosition.z;
            pos.x += (before.x - after.x);
            pos.y += (before.y - after.y);
            t.position = pos;
            pos = t.localPosition;
            pos.x = Mathf.Round(pos.x);
            pos.y = Mathf.Round(pos.y);
            pos.z = z;
            t.localPosition = pos;
        }
    }

    // Re-inserted at its sorted place in its panel.
    public int depth
    {
        get { return mDepth; }
        set
        {
            if (mDepth == value)
                return;
            if (panel != null)
                panel.RemoveWidget(this);
            mDepth = value;
            if (panel != null)
            {
                panel.AddWidget(this);
                if (!Application.isPlaying)
                {
                    panel.SortWidgets();
                    panel.RebuildAllDrawCalls();
                }
            }
        }
    }

    // The panel's depth weighs a thousand widget depths for the event camera's hit order.
    public int raycastDepth
    {
        get
        {
            if (panel == null)
                CreatePanel();
            return (panel != null) ? mDepth + panel.depth * 1000 : mDepth;
        }
    }

    public override Vector3[] localCorners
    {
        get
        {
            Vector2 offset = pivotOffset;
            float x0 = -offset.x * mWidth;
            float y0 = -offset.y * mHeight;
            float x1 = x0 + mWidth;
            float y1 = y0 + mHeight;
            mCorners[0] = new Vector3(x0, y0);
            mCorners[1] = new Vector3(x0, y1);
            mCorners[2] = new Vector3(x1, y1);
            mCorners[3] = new Vector3(x1, y0);
            return mCorners;
        }
    }

    public virtual Vector2 localSize
    {
        get
        {
            Vector3[] cr = localCorners;
            return cr[2] - cr[0];
        }
    }

    public Vector3 localCenter
    {
        get
        {
            Vector3[] cr = localCorners;
            return Vector3.Lerp(cr[0], cr[2], 0.5f);
        }
    }

    public override Vector3[] worldCorners
    {
        get
        {
            Vector2 offset = pivotOffset;
            float x0 = -offset.x * mWidth;
            float y0 = -offset.y * mHeight;
            float x1 = x0 + mWidth;
            float y1 = y0 + mHeight;
            Transform wt = cachedTransform;
            mCorners[0] = wt.TransformPoint(x0, y0, 0f);
            mCorners[1] = wt.TransformPoint(x0, y1, 0f);
            mCorners[2] = wt.TransformPoint(x1, y1, 0f);
            mCorners[3] = wt.TransformPoint(x1, y0, 0f);
            return mCorners;
        }
    }

    public Vector3 worldCenter { get { return cachedTransform.TransformPoint(localCenter); } }

    public virtual Vector4 drawingDimensions
    {
        get
        {
            Vector2 offset = pivotOffset;
            float x0 = -offset.x * mWidth;
            float y0 = -offset.y * mHeight;
            float x1 = x0 + mWidth;
            float y1 = y0 + mHeight;
            // Written in place: the constructor is a call (the runtime does not inline it), and
            // every fill of a plain widget asks for its dimensions.
            Vector4 d;
            d.x = mDrawRegion.x == 0f ? x0 : Mathf.Lerp(x0, x1, mDrawRegion.x);
            d.y = mDrawRegion.y == 0f ? y0 : Mathf.Lerp(y0, y1, mDrawRegion.y);
            d.z = mDrawRegion.z == 1f ? x1 : Mathf.Lerp(x0, x1, mDrawRegion.z);
            d.w = mDrawRegion.w == 1f ? y1 : Mathf.Lerp(y0, y1, mDrawRegion.w);
            return d;
        }
    }

    public virtual Material material
    {
        get { return null; }
        set { throw new NotImplementedException(string.Format(WidgetCoreTexts.NoMaterialError, GetType())); }
    }

    public virtual Texture mainTexture
    {
        get
        {
            Material mat = material;
            return (mat != null) ? mat.mainTexture : null;
        }
        set { throw new NotImplementedException(string.Format(WidgetCoreTexts.NoMaterialError, GetType())); }
    }

    public virtual Shader shader
    {
        get
        {
            Material mat = material;
            return (mat != null) ? mat.shader : null;
        }
        set { throw new NotImplementedException(string.Format(WidgetCoreTexts.NoMaterialError, GetType())); }
    }

    public virtual Vector2 relativeSize { get { return Vector2.one; } }

    public virtual Vector4 border { get { return Vector4.zero; } set { } }

    public virtual int minWidth { get { return 2; } }

    public virtual int minHeight { get { return 2; } }

    // The panel above, looked up without registering with it.
    public UIPanel Panel
    {
        get
        {
            if (panel == null)
                panel = WidgetTools.FindInParents<UIPanel>(cachedGameObject);
            return panel;
        }
    }

    public bool hasBoxCollider
    {
        get
        {
            BoxCollider box = GetComponent<Collider>() as BoxCollider;
            return box != null || GetComponent<BoxCollider2D>() != null;
        }
    }

    public void ResizeCollider()
    {
        if (WidgetTools.GetActive(this))
            WidgetTools.UpdateWidgetCollider(gameObject);
    }

    // A ratio of 0 leaves the dependent side as it is instead of dividing by zero.
    public void SetDimensions(int w, int h)
    {
        if (mWidth == w && mHeight == h)
            return;
        mWidth = w;
        mHeight = h;
        if (aspectRatioSource == AspectRatioSource.FromWidth && aspectRatio != 0f)
            mHeight = Mathf.RoundToInt(mWidth / aspectRatio);
        else if (aspectRatioSource == AspectRatioSource.FromHeight)
            mWidth = Mathf.RoundToInt(mHeight * aspectRatio);
        else if (aspectRatioSource == AspectRatioSource.Free)
            aspectRatio = mWidth / (float)mHeight;
        mMoved = true;
        OutlineChanged();
    }

    // The drawn outline moved or changed size: the collider follows it when it is sized
    // automatically, and the geometry is filled again.
    void OutlineChanged()
    {
        if (autoResizeCollider)
            ResizeCollider();
        MarkAsChanged();
    }

    public override Vector3[] GetSides(Transform relativeTo)
    {
        Vector2 offset = pivotOffset;
        float x0 = -offset.x * mWidth;
        float y0 = -offset.y * mHeight;
        float x1 = x0 + mWidth;
        float y1 = y0 + mHeight;
        float cx = (x0 + x1) * 0.5f;
        float cy = (y0 + y1) * 0.5f;
        Transform trans = cachedTransform;
        mCorners[0] = trans.TransformPoint(x0, cy, 0f);
        mCorners[1] = trans.TransformPoint(cx, y1, 0f);
        mCorners[2] = trans.TransformPoint(x1, cy, 0f);
        mCorners[3] = trans.TransformPoint(cx, y0, 0f);
        if (relativeTo != null)
            for (int i = 0; i < 4; ++i)
                mCorners[i] = relativeTo.InverseTransformPoint(mCorners[i]);
        return mCorners;
    }

    // At most once per frame however many children ask.
    public override float CalculateFinalAlpha(int frameID)
    {
        if (mAlphaFrameID != frameID)
        {
            mAlphaFrameID = frameID;
            UpdateFinalAlpha(frameID);
        }
        return finalAlpha;
    }

    protected void UpdateFinalAlpha(int frameID)
    {
        if (!mIsVisibleByAlpha || !mIsInFront)
        {
            finalAlpha = 0f;
            return;
        }
        UIRect pt = parent;
        finalAlpha = (pt != null) ? pt.CalculateFinalAlpha(frameID) * mColor.a : mColor.a;
    }

    // The hierarchy's alpha, ignoring the widget's own visibility flags.
    public float CalculateCumulativeAlpha(int frameID)
    {
        UIRect pt = parent;
        return (pt != null) ? pt.CalculateFinalAlpha(frameID) * mColor.a : mColor.a;
    }

    public override void Invalidate(bool includeChildren)
    {
        mChanged = true;
        mAlphaFrameID = -1;
        if (panel == null)
            return;
        bool vis = (cullOffScreen || panel.hasCumulativeClipping) ? panel.IsVisible(this) : true;
        // The frame asked of the engine once, and the parent's alpha once: a fade invalidates
        // every widget under its panel. The visibility test and the final alpha multiply the
        // same two numbers (the parent keeps its alpha for the frame once asked).
        int frame = Time.frameCount;
        UIRect pt = parent;
        float cumulative = (pt != null) ? pt.CalculateFinalAlpha(frame) * mColor.a : mColor.a;
        UpdateVisibility(cumulative > VisibleAlpha, vis);
        finalAlpha = (mIsVisibleByAlpha && mIsInFront) ? cumulative : 0f;
        if (includeChildren)
            base.Invalidate(true);
    }

    public bool UpdateVisibility(bool visibleByAlpha, bool visibleByPanel)
    {
        if (mIsVisibleByAlpha != visibleByAlpha || mIsVisibleByPanel != visibleByPanel)
        {
            mChanged = true;
            mIsVisibleByAlpha = visibleByAlpha;
            mIsVisibleByPanel = visibleByPanel;
            return true;
        }
        return false;
    }

    // The rectangle given by its bottom-left corner and size in the parent's space.
    public override void SetRect(float x, float y, float width, float height)
    {
        Vector2 po = pivotOffset;
        float fx = Mathf.Floor(Mathf.Lerp(x, x + width, po.x) + 0.5f);
        float fy = Mathf.Floor(Mathf.Lerp(y, y + height, po.y) + 0.5f);
        int finalWidth = Mathf.FloorToInt(width + 0.5f);
        int finalHeight = Mathf.FloorToInt(height + 0.5f);
        if (po.x == 0.5f)
            finalWidth = (finalWidth >> 1) << 1;
        if (po.y == 0.5f)
            finalHeight = (finalHeight >> 1) << 1;
        Transform t = cachedTransform;
        Vector3 pos = t.localPosition;
        pos.x = fx;
        pos.y = fy;
        if (finalWidth < minWidth)
            finalWidth = minWidth;
        if (finalHeight < minHeight)
            finalHeight = minHeight;
        t.localPosition = pos;
        this.width = finalWidth;
        this.height = finalHeight;
        if (!isAnchored)
            return;
        t = t.parent;
        if (leftAnchor.target) leftAnchor.SetHorizontal(t, x);
        if (rightAnchor.target) rightAnchor.SetHorizontal(t, x + width);
        if (bottomAnchor.target) bottomAnchor.SetVertical(t, y);
        if (topAnchor.target) topAnchor.SetVertical(t, y + height);
    }

    // Lower depth first; at equal depth the one with a material, then the lower material id.
    public static int PanelCompareFunc(UIWidget left, UIWidget right)
    {
        if (left.mDepth < right.mDepth)
            return -1;
        if (left.mDepth > right.mDepth)
            return 1;
        Material leftMat = left.material;
        Material rightMat = right.material;
        if (leftMat == rightMat)
            return 0;
        if (leftMat == null)
            return 1;
        if (rightMat == null)
            return -1;
        return (leftMat.GetInstanceID() < rightMat.GetInstanceID()) ? -1 : 1;
    }

    public static int FullCompareFunc(UIWidget left, UIWidget right)
    {
        int val = UIPanel.CompareFunc(left.panel, right.panel);
        return (val == 0) ? PanelCompareFunc(left, right) : val;
    }

    public Bounds CalculateBounds()
    {
        return CalculateBounds(null);
    }

    public Bounds CalculateBounds(Transform relativeParent)
    {
        Vector3[] corners = (relativeParent == null) ? localCorners : worldCorners;
        Bounds b = new Bounds(Point(corners[0], relativeParent), Vector3.zero);
        for (int j = 1; j < 4; ++j)
            b.Encapsulate(Point(corners[j], relativeParent));
        return b;
    }

    static Vector3 Point(Vector3 corner, Transform relativeParent)
    {
        return (relativeParent == null) ? corner : relativeParent.InverseTransformPoint(corner);
    }

    public void SetDirty()
    {
        if (drawCall != null)
            drawCall.needsRefill = true;
        else if (isVisible && hasVertices)
            CreatePanel();
    }

    public void CheckLayer()
    {
        if (panel != null && panel.cachedGameObject.layer != cachedGameObject.layer)
        {
            Debug.LogWarning(WidgetCoreTexts.WidgetLayerWarning, this);
            cachedGameObject.layer = panel.cachedGameObject.layer;
        }
    }

    public override void ParentHasChanged()
    {
        base.ParentHasChanged();
        if (panel == null)
            return;
        UIPanel p = UIPanel.Find(cachedTransform, true, cachedGameObject.layer);
        if (panel != p)
        {
            RemoveFromPanel();
            CreatePanel();
        }
    }

    protected virtual void Awake()
    {
        mGo = gameObject;
        mPlayMode = Application.isPlaying;
    }

    protected override void OnInit()
    {
        base.OnInit();
        RemoveFromPanel();
        mMoved = true;
        if (mWidth == DefaultSize && mHeight == DefaultSize && cachedTransform.localScale.magnitude > OldScaleSize)
        {
            UpgradeFrom265();
            cachedTransform.localScale = Vector3.one;
        }
        Update();
    }

    // Older data kept the size in the scale.
    protected virtual void UpgradeFrom265()
    {
        Vector3 scale = cachedTransform.localScale;
        mWidth = Mathf.Abs(Mathf.RoundToInt(scale.x));
        mHeight = Mathf.Abs(Mathf.RoundToInt(scale.y));
        WidgetTools.UpdateWidgetCollider(gameObject, true);
    }

    protected override void OnStart()
    {
        CreatePanel();
    }

    protected override void OnAnchor()
    {
        Transform trans = cachedTransform;
        Transform parentTrans = trans.parent;
        Vector3 pos = trans.localPosition;
        Vector2 pvt = pivotOffset;
        float lt, bt, rt, tt;
        if (leftAnchor.target == bottomAnchor.target && leftAnchor.target == rightAnchor.target &&
            leftAnchor.target == topAnchor.target)
        {
            AnchorToOneTarget(parentTrans, out lt, out bt, out rt, out tt);
        }
        else
        {
            mIsInFront = true;
            lt = leftAnchor.target ? HorizontalEdge(leftAnchor, parentTrans) : pos.x - pvt.x * mWidth;
            rt = rightAnchor.target ? HorizontalEdge(rightAnchor, parentTrans) : pos.x - pvt.x * mWidth + mWidth;
            bt = bottomAnchor.target ? VerticalEdge(bottomAnchor, parentTrans) : pos.y - pvt.y * mHeight;
            tt = topAnchor.target ? VerticalEdge(topAnchor, parentTrans) : pos.y - pvt.y * mHeight + mHeight;
        }
        ApplyAnchoredEdges(trans, pos, pvt, lt, bt, rt, tt);
    }

    void AnchorToOneTarget(Transform parentTrans, out float lt, out float bt, out float rt, out float tt)
    {
        Vector3[] sides = leftAnchor.GetSides(parentTrans);
        if (sides != null)
        {
            lt = WidgetMath.Lerp(sides[0].x, sides[2].x, leftAnchor.relative) + leftAnchor.absolute;
            rt = WidgetMath.Lerp(sides[0].x, sides[2].x, rightAnchor.relative) + rightAnchor.absolute;
            bt = WidgetMath.Lerp(sides[3].y, sides[1].y, bottomAnchor.relative) + bottomAnchor.absolute;
            tt = WidgetMath.Lerp(sides[3].y, sides[1].y, topAnchor.relative) + topAnchor.absolute;
            mIsInFront = true;
            return;
        }
        Vector3 lp = GetLocalPos(leftAnchor, parentTrans);
        lt = lp.x + leftAnchor.absolute;
        bt = lp.y + bottomAnchor.absolute;
        rt = lp.x + rightAnchor.absolute;
        tt = lp.y + topAnchor.absolute;
        mIsInFront = (!cullOffScreen || lp.z >= 0f);
    }

    void ApplyAnchoredEdges(Transform trans, Vector3 pos, Vector2 pvt, float lt, float bt, float rt, float tt)
    {
        Vector3 newPos = new Vector3(Mathf.Lerp(lt, rt, pvt.x), Mathf.Lerp(bt, tt, pvt.y), pos.z);
        int w = Mathf.FloorToInt(rt - lt + 0.5f);
        int h = Mathf.FloorToInt(tt - bt + 0.5f);
        if (aspectRatioSource != AspectRatioSource.Free && aspectRatio != 0f)
        {
            if (aspectRatioSource == AspectRatioSource.FromHeight)
                w = Mathf.RoundToInt(h * aspectRatio);
            else
                h = Mathf.RoundToInt(w / aspectRatio);
        }
        if (w < minWidth) w = minWidth;
        if (h < minHeight) h = minHeight;
        if (Vector3.SqrMagnitude(pos - newPos) > AnchorMovedDistanceSquared)
        {
            trans.localPosition = newPos;
            if (mIsInFront)
                mChanged = true;
        }
        if (mWidth != w || mHeight != h)
        {
            mWidth = w;
            mHeight = h;
            if (mIsInFront)
                mChanged = true;
            if (autoResizeCollider)
                ResizeCollider();
        }
    }

    protected override void OnUpdate()
    {
        if (panel == null)
            CreatePanel();
    }

    void OnApplicationPause(bool paused)
    {
        if (!paused)
            MarkAsChanged();
    }

    protected override void OnDisable()
    {
        RemoveFromPanel();
        base.OnDisable();
    }

    void OnDestroy()
    {
        RemoveFromPanel();
    }

    // Registers with the nearest panel above once started, enabled and active.
    public UIPanel CreatePanel()
    {
        if (mStarted && panel == null && enabled && WidgetTools.GetActive(cachedGameObject))
        {
            panel = UIPanel.Find(cachedTransform, true, cachedGameObject.layer);
            if (panel != null)
            {
                mParentFound = false;
                panel.AddWidget(this);
                CheckLayer();
                Invalidate(true);
            }
        }
        return panel;
    }

    public void RemoveFromPanel()
    {
        if (panel != null)
        {
            panel.RemoveWidget(this);
            panel = null;
        }
    }

    public virtual void MarkAsChanged()
    {
        if (!WidgetTools.GetActive(this))
            return;
        mChanged = true;
        if (panel != null && enabled && WidgetTools.GetActive(gameObject) && !mPlayMode)
        {
            SetDirty();
            CheckLayer();
        }
    }

    public virtual void MakePixelPerfect()
    {
        Vector3 pos = cachedTransform.localPosition;
        pos.z = Mathf.Round(pos.z);
        pos.x = Mathf.Round(pos.x);
        pos.y = Mathf.Round(pos.y);
        cachedTransform.localPosition = pos;
        Vector3 ls = cachedTransform.localScale;
        cachedTransform.localScale = new Vector3(Mathf.Sign(ls.x), Mathf.Sign(ls.y), 1f);
    }

    // The move check, skipped for a static panel. Returns whether the quads need work.
    public bool UpdateTransform(int frame)
    {
        Transform trans = cachedTransform;
        if (!mMoved && !panel.staticWidgets && trans.hasChanged)
        {
            trans.hasChanged = false;
            Matrix4x4 toWorld = trans.localToWorldMatrix;
            Multiply(ref panel.worldToLocal, ref toWorld, out mLocalToPanel);
            mMatrixFrame = frame;
            Vector2 offset = pivotOffset;
            float x0 = -offset.x * mWidth;
            float y0 = -offset.y * mHeight;
            float x1 = x0 + mWidth;
            float y1 = y0 + mHeight;
            Transform wt = cachedTransform;
            Vector3 v0 = panel.worldToLocal.MultiplyPoint3x4(wt.TransformPoint(x0, y0, 0f));
            Vector3 v1 = panel.worldToLocal.MultiplyPoint3x4(wt.TransformPoint(x1, y1, 0f));
            if (Vector3.SqrMagnitude(mOldV0 - v0) > MovedDistanceSquared || Vector3.SqrMagnitude(mOldV1 - v1) > MovedDistanceSquared)
            {
                mMoved = true;
                mOldV0 = v0;
                mOldV1 = v1;
            }
        }
        if (mMoved && dimensionsCallback != null)
            dimensionsCallback();
        return mMoved || mChanged;
    }

    // A change refills the quads; a pure movement only re-transforms them. Returns whether
    // the panel must copy the quads again.
    public bool UpdateGeometry(int frame)
    {
        float finalAlpha = CalculateFinalAlpha(frame);
        if (mIsVisibleByAlpha && mLastAlpha != finalAlpha)
            mChanged = true;
        mLastAlpha = finalAlpha;
        if (mChanged)
            return Refill(frame, finalAlpha);
        if (mMoved && geometry.hasVertices)
        {
            TransformQuads(frame);
            mMoved = false;
            return true;
        }
        mMoved = false;
        return false;
    }

    bool Refill(int frame, float finalAlpha)
    {
        mChanged = false;
        if (mIsVisibleByAlpha && finalAlpha > VisibleAlpha && shader != null)
        {
            bool hadVertices = geometry.hasVertices;
            if (geometryEnabled)
            {
                geometry.Clear();
                OnFill(geometry.vertices, geometry.texCoords, geometry.colors);
            }
            if (geometry.hasVertices)
            {
                TransformQuads(frame);
                mMoved = false;
                return true;
            }
            return hadVertices;
        }
        if (geometry.hasVertices)
        {
            if (geometryEnabled)
                geometry.Clear();
            mMoved = false;
            return true;
        }
        mMoved = false;
        return false;
    }

    void TransformQuads(int frame)
    {
        if (mMatrixFrame != frame)
        {
            Matrix4x4 toWorld = cachedTransform.localToWorldMatrix;
            Multiply(ref panel.worldToLocal, ref toWorld, out mLocalToPanel);
            mMatrixFrame = frame;
        }
        geometry.ApplyTransform(ref mLocalToPanel);
    }

    // Matrix4x4's product term for term, in its order of operations, so the result is the same
    // to the bit: passed by reference, the three 64-byte matrices are not copied on the way in
    // and out (the runtime copies such structures through a call each, and a fade transforms
    // every widget of its panel).
    static void Multiply(ref Matrix4x4 lhs, ref Matrix4x4 rhs, out Matrix4x4 res)
    {
        res.m00 = lhs.m00 * rhs.m00 + lhs.m01 * rhs.m10 + lhs.m02 * rhs.m20 + lhs.m03 * rhs.m30;
        res.m01 = lhs.m00 * rhs.m01 + lhs.m01 * rhs.m11 + lhs.m02 * rhs.m21 + lhs.m03 * rhs.m31;
        res.m02 = lhs.m00 * rhs.m02 + lhs.m01 * rhs.m12 + lhs.m02 * rhs.m22 + lhs.m03 * rhs.m32;
        res.m03 = lhs.m00 * rhs.m03 + lhs.m01 * rhs.m13 + lhs.m02 * rhs.m23 + lhs.m03 * rhs.m33;
        res.m10 = lhs.m10 * rhs.m00 + lhs.m11 * rhs.m10 + lhs.m12 * rhs.m20 + lhs.m13 * rhs.m30;
        res.m11 = lhs.m10 * rhs.m01 + lhs.m11 * rhs.m11 + lhs.m12 * rhs.m21 + lhs.m13 * rhs.m31;
        res.m12 = lhs.m10 * rhs.m02 + lhs.m11 * rhs.m12 + lhs.m12 * rhs.m22 + lhs.m13 * rhs.m32;
        res.m13 = lhs.m10 * rhs.m03 + lhs.m11 * rhs.m13 + lhs.m12 * rhs.m23 + lhs.m13 * rhs.m33;
        res.m20 = lhs.m20 * rhs.m00 + lhs.m21 * rhs.m10 + lhs.m22 * rhs.m20 + lhs.m23 * rhs.m30;
        res.m21 = lhs.m20 * rhs.m01 + lhs.m21 * rhs.m11 + lhs.m22 * rhs.m21 + lhs.m23 * rhs.m31;
        res.m22 = lhs.m20 * rhs.m02 + lhs.m21 * rhs.m12 + lhs.m22 * rhs.m22 + lhs.m23 * rhs.m32;
        res.m23 = lhs.m20 * rhs.m03 + lhs.m21 * rhs.m13 + lhs.m22 * rhs.m23 + lhs.m23 * rhs.m33;
        res.m30 = lhs.m30 * rhs.m00 + lhs.m31 * rhs.m10 + lhs.m32 * rhs.m20 + lhs.m33 * rhs.m30;
        res.m31 = lhs.m30 * rhs.m01 + lhs.m31 * rhs.m11 + lhs.m32 * rhs.m21 + lhs.m33 * rhs.m31;
        res.m32 = lhs.m30 * rhs.m02 + lhs.m31 * rhs.m12 + lhs.m32 * rhs.m22 + lhs.m33 * rhs.m32;
        res.m33 = lhs.m30 * rhs.m03 + lhs.m31 * rhs.m13 + lhs.m32 * rhs.m23 + lhs.m33 * rhs.m33;
    }

    public void WriteToBuffers(BetterList<Vector3> v, BetterList<Vector2> u, BetterList<Color32> c,
                               BetterList<Vector3> n, BetterList<Vector4> t)
    {
        geometry.WriteToBuffers(v, u, c, n, t);
    }

    // Subclasses append their quads: four vertices a quad in the corner order bottom-left,
    // top-left, top-right, bottom-right, one texture coordinate and one colour each.
    public virtual void OnFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols) { }
}
