using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VuzerAroved;

// Collects the widgets whose nearest panel it is and turns them into as few draw calls as
// possible. Once per frame, for all panels together (the first panel's late update does the
// work), every widget's transform and geometry is updated, the quads of consecutive widgets
// that share material, texture and shader are copied into one draw call, the calls are placed
// at their panel and their render queues numbered from 3000 so panels and widgets draw back to
// front in depth order. Main thread only: the class-wide lists are not locked.
public partial class UIPanel : UIRect
{
    public enum RenderQueue
    {
        Sequential = 0,
        OwnBase = 1,
        Fixed = 2,
    }

    public delegate void OnGeometryUpdated();
    public delegate void OnClippingMoved(UIPanel panel);

    const int FirstRenderQueue = 3000;

    public static List<UIPanel> list = new List<UIPanel>();
    static int mUpdateFrame = -1;

    public OnGeometryUpdated geometryUpdatedCallback;
    public bool listedInTools = true;
    public bool withNormals = false;
    public bool staticWidgets = false;
    public bool cullDuringDrag = true;
    public bool alwaysVisible = false;
    public bool offsetByCamera = false;
    public RenderQueue queueMode = RenderQueue.Sequential;
    public int baseRenderQueue = FirstRenderQueue;

    [System.NonSerialized] public List<UIWidget> widgets = new List<UIWidget>();
    [System.NonSerialized] public List<UIDrawCall> drawCalls = new List<UIDrawCall>();
    [System.NonSerialized] public Matrix4x4 worldToLocal = Matrix4x4.identity;
    [System.NonSerialized] public Vector4 shaderClipRange = new Vector4(0f, 0f, 1f, 1f);
    public OnClippingMoved clipMovedCallback;

    [SerializeField] float mAlpha = 1f;
    [SerializeField] int mDepth = 0;
    [SerializeField] int mSortingOrder = 0;

    bool mRebuild = false;
    bool mResized = false;
    Camera mCam;
    float mCullTime = 0f;
    float mUpdateTime = 0f;
    int mMatrixFrame = -1;
    int mAlphaFrameID = 0;
    int mLayer = -1;
    bool mHalfPixelOffset = false;
    bool mUpdateScroll = false;
    UIPanel mParentPanel = null;
    bool mForced = false;

    public bool rebuildAll { get { return mRebuild; } }
    public bool resized { get { return mResized; } }
    public bool forcedVisible { get { return mForced; } }
    public bool scrollBarsPending { get { return mUpdateScroll; } set { mUpdateScroll = value; } }
    public float lastUpdateTime { get { return mUpdateTime; } }
    public static List<UIPanel> allPanels { get { return list; } }

    public static int nextUnusedDepth
    {
        get
        {
            int highest = int.MinValue;
            for (int i = 0, imax = list.Count; i < imax; ++i)
                highest = Mathf.Max(highest, list[i].depth);
            return (highest == int.MinValue) ? 0 : highest + 1;
        }
    }

    public override bool canBeAnchored { get { return mClipping != Clipping.NoClipping; } }

    public override float alpha
    {
        get { return mAlpha; }
        set
        {
            float val = Mathf.Clamp01(value);
            if (mAlpha != val)
            {
                mAlphaFrameID = -1;
                mResized = true;
                mAlpha = val;
                SetDirty();
            }
        }
    }

    public int depth
    {
        get { return mDepth; }
        set
        {
            if (mDepth != value)
            {
                mDepth = value;
                list.Sort(CompareFunc);
            }
        }
    }

    public int sortingOrder
    {
        get { return mSortingOrder; }
        set
        {
            if (mSortingOrder != value)
            {
                mSortingOrder = value;
                UpdateDrawCalls();
            }
        }
    }

    public Camera CurrentCam
    {
        get
        {
            if (mCam == null)
                mCam = FindPanelCamera(cachedGameObject.layer);
            return mCam;
        }
    }

    public bool usedForUI { get { return mCam != null && mCam.orthographic; } }

    public bool halfPixelOffset { get { return mHalfPixelOffset; } }

    public UIPanel parentPanel { get { return mParentPanel; } }

    public Vector3 drawCallOffset
    {
        get
        {
            if (mHalfPixelOffset && mCam != null && mCam.orthographic)
            {
                float mod = (1f / GetWindowSize().y) / mCam.orthographicSize;
                return new Vector3(-mod, mod);
            }
            return Vector3.zero;
        }
    }

    // Lower depth first, then the lower instance id.
    public static int CompareFunc(UIPanel a, UIPanel b)
    {
        if (a == b || a == null || b == null)
            return 0;
        if (a.mDepth < b.mDepth)
            return -1;
        if (a.mDepth > b.mDepth)
            return 1;
        return (a.GetInstanceID() < b.GetInstanceID()) ? -1 : 1;
    }

    public void SetDirty()
    {
        for (int i = 0, imax = drawCalls.Count; i < imax; ++i)
            drawCalls[i].needsRefill = true;
        Invalidate(true);
    }

    public override void Invalidate(bool includeChildren)
    {
        mAlphaFrameID = -1;
        base.Invalidate(includeChildren);
    }

    public override float CalculateFinalAlpha(int frameID)
    {
        if (mAlphaFrameID != frameID)
        {
            mAlphaFrameID = frameID;
            UIRect pt = parent;
            finalAlpha = (pt != null) ? pt.CalculateFinalAlpha(frameID) * mAlpha : mAlpha;
        }
        return finalAlpha;
    }

    public void RebuildAllDrawCalls()
    {
        mRebuild = true;
    }

    public void Refresh()
    {
        mRebuild = true;
        if (list.Count > 0)
            list[0].LateUpdate();
    }

    public static UIPanel Find(Transform trans)
    {
        return Find(trans, false, -1);
    }

    public static UIPanel Find(Transform trans, bool createIfMissing)
    {
        return Find(trans, createIfMissing, -1);
    }

    // The nearest panel from the transform up; without one, a new interface is built at the
    // top of the hierarchy when asked (layer -1 for the default).
    public static UIPanel Find(Transform trans, bool createIfMissing, int layer)
    {
        UIPanel panel = WidgetTools.FindInParents<UIPanel>(trans);
        if (panel != null || !createIfMissing)
            return panel;
        return WidgetTools.CreateUI(trans, false, layer);
    }

    public void FindParent()
    {
        Transform parentTrans = cachedTransform.parent;
        mParentPanel = (parentTrans != null) ? WidgetTools.FindInParents<UIPanel>(parentTrans.gameObject) : null;
    }

    public override void ParentHasChanged()
    {
        base.ParentHasChanged();
        FindParent();
    }

    // Half-pixel offsets belong to the older desktop graphics platforms only.
    void Awake()
    {
        mGo = gameObject;
        mTrans = transform;
        int platform = (int)Application.platform;
        mHalfPixelOffset = (platform == 2 || platform == 5 || platform == 7 || platform == 10) &&
                           SystemInfo.graphicsShaderLevel < 40;
    }

    protected override void OnEnable()
    {
        mRebuild = true;
        mAlphaFrameID = -1;
        mMatrixFrame = -1;
        OnStart();
        base.OnEnable();
        mMatrixFrame = -1;
    }

    protected override void OnStart()
    {
        mLayer = cachedGameObject.layer;
        if (mCam == null)
            mCam = FindPanelCamera(mLayer);
    }

    // The event camera's for the layer, else whichever camera draws it.
    static Camera FindPanelCamera(int layer)
    {
        UICamera uic = UICamera.FindCameraForLayer(layer);
        if (uic != null)
            return uic.cachedCamera;
        return WidgetTools.FindCameraForLayer(layer);
    }

    // Under a 3D event camera the widgets' colliders move as one kinematic body.
    protected override void OnInit()
    {
        base.OnInit();
        if (GetComponent<Rigidbody>() == null && mCam != null)
        {
            UICamera uic = mCam.GetComponent<UICamera>();
            if (uic != null && (uic.eventType == UICamera.EventType.UI3D || uic.eventType == UICamera.EventType.World3D))
            {
                Rigidbody rb = gameObject.AddComponent<Rigidbody>();
                rb.isKinematic = true;
                rb.useGravity = false;
            }
        }
        FindParent();
        mRebuild = true;
        mAlphaFrameID = -1;
        mMatrixFrame = -1;
        list.Add(this);
        list.Sort(CompareFunc);
    }

    // Widgets stay registered with a disabled panel; it only stops updating them. The last
    // panel to go also empties the draw-call pool.
    protected override void OnDisable()
    {
        for (int i = 0, imax = drawCalls.Count; i < imax; ++i)
        {
            UIDrawCall dc = drawCalls[i];
            if (dc != null)
                UIDrawCall.Destroy(dc);
        }
        drawCalls.Clear();
        list.Remove(this);
        mAlphaFrameID = -1;
        mMatrixFrame = -1;
        if (list.Count == 0)
        {
            UIDrawCall.ReleaseAll();
            mUpdateFrame = -1;
        }
        base.OnDisable();
    }

    // Only the first panel to get the message in a frame does the work, for all panels.
    void LateUpdate()
    {
        if (mUpdateFrame == Time.frameCount)
            return;
        mUpdateFrame = Time.frameCount;
        UpdateAllNow();
    }

    // Every panel's widgets and draw calls brought up to date at once, as at the end of a frame,
    // for work that draws a changed scene several times within one displayed frame (an export's
    // pages). The frame's own update still comes after it.
    public static void UpdateAllNow()
    {
        for (int i = 0, imax = list.Count; i < imax; ++i)
            list[i].UpdateSelf();
        AssignRenderQueues();
    }

    static void AssignRenderQueues()
    {
        int rq = FirstRenderQueue;
        for (int i = 0, imax = list.Count; i < imax; ++i)
        {
            UIPanel p = list[i];
            if (p.queueMode == RenderQueue.Sequential)
            {
                p.baseRenderQueue = rq;
                p.UpdateDrawCalls();
                rq += p.drawCalls.Count;
            }
            else if (p.queueMode == RenderQueue.OwnBase)
            {
                p.UpdateDrawCalls();
                if (p.drawCalls.Count > 0)
                    rq = Mathf.Max(rq, p.baseRenderQueue + p.drawCalls.Count);
            }
            else
            {
                p.UpdateDrawCalls();
                if (p.drawCalls.Count > 0)
                    rq = Mathf.Max(rq, p.baseRenderQueue + 1);
            }
        }
    }

    void UpdateSelf()
    {
        mUpdateTime = RealTime.time;
        UpdateTransformMatrix();
        UpdateLayers();
        UpdateWidgets();
        if (mRebuild)
        {
            mRebuild = false;
            FillAllDrawCalls();
        }
        else
        {
            RefillPendingDrawCalls();
        }
        if (mUpdateScroll)
        {
            mUpdateScroll = false;
            UIScrollView sv = GetComponent<UIScrollView>();
            if (sv != null)
                sv.UpdateScrollbars();
        }
    }

    // A call that ends up empty goes back to the pool; the next one is examined in its place.
    void RefillPendingDrawCalls()
    {
        for (int i = 0; i < drawCalls.Count; )
        {
            UIDrawCall dc = drawCalls[i];
            if (dc.needsRefill && !FillDrawCall(dc))
            {
                UIDrawCall.Destroy(dc);
                drawCalls.RemoveAt(i);
                continue;
            }
            ++i;
        }
    }

    void UpdateLayers()
    {
        if (mLayer == cachedGameObject.layer)
            return;
        mLayer = mGo.layer;
        if (mCam == null)
            mCam = FindPanelCamera(mLayer);
        WidgetTools.SetChildLayer(cachedTransform, mLayer);
        for (int i = 0; i < drawCalls.Count; ++i)
            drawCalls[i].gameObject.layer = mLayer;
    }

    void UpdateWidgets()
    {
        bool forceVisible = !cullDuringDrag && mCullTime > mUpdateTime;
        if (mForced != forceVisible)
        {
            mForced = forceVisible;
            mResized = true;
        }
        bool clipped = hasCumulativeClipping;
        bool changed = false;
        int frame = Time.frameCount;
        for (int i = 0, imax = widgets.Count; i < imax; ++i)
        {
            UIWidget w = widgets[i];
            if (w.panel != this || !w.enabled)
                continue;
            if (w.UpdateTransform(frame) || mResized)
            {
                if (forceVisible)
                    w.UpdateVisibility(true, true);
                else
                    w.UpdateVisibility(w.CalculateCumulativeAlpha(frame) > 0.001f,
                                       (clipped || w.cullOffScreen) ? IsVisible(w) : true);
            }
            if (w.UpdateGeometry(frame))
            {
                changed = true;
                if (!mRebuild)
                {
                    if (w.drawCall != null)
                        w.drawCall.needsRefill = true;
                    else
                        FindDrawCall(w);
                }
            }
        }
        if (changed && geometryUpdatedCallback != null)
            geometryUpdatedCallback();
        mResized = false;
    }

    void FillAllDrawCalls()
    {
        for (int i = 0; i < drawCalls.Count; ++i)
            UIDrawCall.Destroy(drawCalls[i]);
        drawCalls.Clear();
        Material mat = null;
        Texture tex = null;
        Shader sdr = null;
        UIDrawCall dc = null;
        for (int i = 0; i < widgets.Count; ++i)
        {
            UIWidget w = widgets[i];
            if (!w.isVisible || !w.hasVertices)
            {
                w.drawCall = null;
                continue;
            }
            Material mt = w.material;
            Texture tx = w.mainTexture;
            Shader sd = w.shader;
            if (mat != mt || tex != tx || sdr != sd)
            {
                if (dc != null && dc.vertices.size != 0)
                {
                    drawCalls.Add(dc);
                    dc.UpdateGeometry();
                    dc = null;
                }
                mat = mt;
                tex = tx;
                sdr = sd;
            }
            if (mat == null && tex == null && sdr == null)
                continue;
            if (dc == null)
            {
                dc = UIDrawCall.Create(this, mat, tex, sdr);
                dc.panel = this;
                dc.minDepth = w.depth;
                dc.maxDepth = w.depth;
            }
            else
            {
                int rd = w.depth;
                if (rd < dc.minDepth) dc.minDepth = rd;
                if (rd > dc.maxDepth) dc.maxDepth = rd;
            }
            w.drawCall = dc;
            WriteWidget(w, dc);
        }
        if (dc != null && dc.vertices.size != 0)
        {
            drawCalls.Add(dc);
            dc.UpdateGeometry();
        }
    }

    // Inlined straight to the geometry's copy: a refill writes every widget of its call.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    void WriteWidget(UIWidget w, UIDrawCall dc)
    {
        if (withNormals)
            w.geometry.WriteToBuffers(dc.vertices, dc.texCoords, dc.colors, dc.normals, dc.tangents);
        else
            w.geometry.WriteToBuffers(dc.vertices, dc.texCoords, dc.colors, null, null);
    }

    // Entries whose objects were destroyed are dropped here.
    public bool FillDrawCall(UIDrawCall dc)
    {
        if (dc == null)
            return false;
        dc.needsRefill = false;
        for (int i = 0; i < widgets.Count; )
        {
            UIWidget w = widgets[i];
            if (w == null)
            {
                widgets.RemoveAt(i);
                continue;
            }
            if (w.drawCall == dc)
            {
                if (w.isVisible && w.hasVertices)
                    WriteWidget(w, dc);
                else
                    w.drawCall = null;
            }
            ++i;
        }
        if (dc.vertices.size != 0)
        {
            dc.UpdateGeometry();
            return true;
        }
        return false;
    }

    // The call whose depth range holds the widget's depth takes it when material and texture
    // match; otherwise everything is rebuilt at the next update.
    public UIDrawCall FindDrawCall(UIWidget w)
    {
        Material mat = w.material;
        Texture tex = w.mainTexture;
        int depth = w.depth;
        for (int i = 0; i < drawCalls.Count; ++i)
        {
            UIDrawCall dc = drawCalls[i];
            int dcStart = (i == 0) ? int.MinValue : drawCalls[i - 1].maxDepth + 1;
            int dcEnd = (i + 1 == drawCalls.Count) ? int.MaxValue : drawCalls[i + 1].minDepth - 1;
            if (dcStart > depth || dcEnd < depth)
                continue;
            if (dc.baseMaterial == mat && dc.mainTexture == tex)
            {
                if (w.isVisible)
                {
                    w.drawCall = dc;
                    if (w.hasVertices)
                        dc.needsRefill = true;
                    return dc;
                }
            }
            else
            {
                mRebuild = true;
            }
            return null;
        }
        mRebuild = true;
        return null;
    }

    // Inserted at its sorted place by a scan from the end: new widgets usually sort last.
    public void AddWidget(UIWidget w)
    {
        mUpdateScroll = true;
        if (widgets.Count == 0)
        {
            widgets.Add(w);
        }
        else if (UIWidget.PanelCompareFunc(w, widgets[0]) == -1)
        {
            widgets.Insert(0, w);
        }
        else
        {
            for (int i = widgets.Count; i > 0; )
            {
                if (UIWidget.PanelCompareFunc(w, widgets[--i]) == -1)
                    continue;
                widgets.Insert(i + 1, w);
                break;
            }
        }
        FindDrawCall(w);
    }

    // Removing a widget at the edge of its call's depth range forces a full rebuild.
    public void RemoveWidget(UIWidget w)
    {
        // By reference: a widget has one script object, which the list's equality (a virtual call
        // and a cast an entry) would find the same.
        int at = -1;
        for (int i = 0, imax = widgets.Count; i < imax; ++i)
        {
            if ((object)widgets[i] == (object)w)
            {
                at = i;
                break;
            }
        }
        if (at < 0)
            return;
        widgets.RemoveAt(at);
        if (w.drawCall == null)
            return;
        int depth = w.depth;
        if (depth == w.drawCall.minDepth || depth == w.drawCall.maxDepth)
            mRebuild = true;
        w.drawCall.needsRefill = true;
        w.drawCall = null;
    }

    public void SortWidgets()
    {
        widgets.Sort(UIWidget.PanelCompareFunc);
    }

    // Every call of the panel shares its transform: the vertices are already in panel space.
    void UpdateDrawCalls()
    {
        Transform trans = cachedTransform;
        bool isUI = usedForUI;
        shaderClipRange = ShaderClipRangeOfRegion();
        Vector3 pos;
        if (isUI)
        {
            pos = trans.localPosition;
            Transform parentTrans = trans.parent;
            if (parentTrans != null)
            {
                float x = Mathf.Round(pos.x);
                float y = Mathf.Round(pos.y);
                shaderClipRange.x += pos.x - x;
                shaderClipRange.y += pos.y - y;
                pos.x = x;
                pos.y = y;
                pos = parentTrans.TransformPoint(pos);
            }
            pos += drawCallOffset;
        }
        else
        {
            pos = trans.position;
        }
        Quaternion rot = trans.rotation;
        Vector3 scale = trans.lossyScale;
        for (int i = 0; i < drawCalls.Count; ++i)
        {
            UIDrawCall dc = drawCalls[i];
            Transform t = dc.cachedTransform;
            t.position = pos;
            t.rotation = rot;
            t.localScale = scale;
            dc.renderQueue = (queueMode == RenderQueue.Fixed) ? baseRenderQueue : baseRenderQueue + i;
            dc.alwaysVisible = alwaysVisible && (mClipping == Clipping.NoClipping || mClipping == Clipping.ConstrainOnly);
            dc.sortingOrder = mSortingOrder;
        }
    }

    // A zero half-size is replaced by half the screen's, so a degenerate region keeps drawing.
    Vector4 ShaderClipRangeOfRegion()
    {
        Vector4 range = Vector4.zero;
        if (mClipping != Clipping.NoClipping)
        {
            range = finalClipRegion;
            range.z *= 0.5f;
            range.w *= 0.5f;
        }
        if (range.z == 0f)
            range.z = Screen.width * 0.5f;
        if (range.w == 0f)
            range.w = Screen.height * 0.5f;
        if (mHalfPixelOffset)
        {
            range.x -= 0.5f;
            range.y += 0.5f;
        }
        return range;
    }
}
