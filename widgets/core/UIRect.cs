using System.Runtime.CompilerServices;
using VuzerAroved;

// The base of everything that occupies a rectangle (widgets and panels). Caches its object,
// transform, parent rectangle and cameras, carries the final alpha down the hierarchy and
// anchors its four edges to other rectangles, cameras or transforms: once per frame (or once
// after being enabled) it updates its targets first, then asks the subclass to place itself
// (OnAnchor). Main thread only; `sideBuffer` is shared by all rectangles.
public abstract class UIRect : RezuZarozuzer
{
    public enum AnchorUpdate
    {
        WhenEnabled = 0,
        EveryFrame = 1,
    }

    public AnchorPoint leftAnchor = new AnchorPoint();
    public AnchorPoint rightAnchor = new AnchorPoint(1f);
    public AnchorPoint bottomAnchor = new AnchorPoint();
    public AnchorPoint topAnchor = new AnchorPoint(1f);
    public AnchorUpdate updateAnchors = AnchorUpdate.EveryFrame;

    protected GameObject mGo;
    protected Transform mTrans;
    protected BetterList<UIRect> mChildren = new BetterList<UIRect>();
    protected bool mChanged = true;
    protected bool mStarted = false;
    protected bool mParentFound = false;
    [System.NonSerialized] protected bool mUpdateAnchors = true;
    [System.NonSerialized] public float finalAlpha = 1f;

    UIRect mParent;
    UIRoot mRoot;
    bool mRootSet = false;
    Camera mCam;
    int mUpdateFrame = -1;
    bool mAnchorsCached = false;

    static Vector3[] sideBuffer = new Vector3[4];

    public AnchorUpdate updateMode { get { return updateAnchors; } set { updateAnchors = value; } }

    public GameObject cachedGameObject
    {
        get
        {
            if (mGo == null)
                mGo = gameObject;
            return mGo;
        }
    }

    // A component's transform never changes: the reference is kept without asking the engine
    // again whether it is alive.
    public Transform cachedTransform
    {
        get
        {
            if ((object)mTrans == null)
                mTrans = transform;
            return mTrans;
        }
    }

    public BetterList<UIRect> childRects { get { return mChildren; } }

    public bool changed { get { return mChanged; } set { mChanged = value; } }

    public bool started { get { return mStarted; } }

    public int lastUpdateFrame { get { return mUpdateFrame; } }

    public Camera anchorCamera
    {
        get
        {
            if (!mAnchorsCached)
                ResetAnchors();
            return mCam;
        }
    }

    public bool isFullyAnchored
    {
        get { return leftAnchor.target && rightAnchor.target && topAnchor.target && bottomAnchor.target; }
    }

    public virtual bool isAnchoredHorizontally { get { return leftAnchor.target || rightAnchor.target; } }

    public virtual bool isAnchoredVertically { get { return bottomAnchor.target || topAnchor.target; } }

    public virtual bool canBeAnchored { get { return true; } }

    public bool isAnchored
    {
        get
        {
            return (leftAnchor.target || rightAnchor.target || topAnchor.target || bottomAnchor.target) && canBeAnchored;
        }
    }

    // The nearest rectangle on the parent transform or above, looked up once (inlined: every
    // alpha computation asks for it).
    public UIRect parent
    {
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        get
        {
            if (!mParentFound)
            {
                mParentFound = true;
                mParent = WidgetTools.FindInParents<UIRect>(cachedTransform.parent);
            }
            return mParent;
        }
    }

    // The parent's root, else the nearest root on this object or above, looked up once.
    public UIRoot root
    {
        get
        {
            if (parent != null)
                return mParent.root;
            if (!mRootSet)
            {
                mRootSet = true;
                mRoot = WidgetTools.FindInParents<UIRoot>(cachedTransform);
            }
            return mRoot;
        }
    }

    // A panel answers with its own camera; other rectangles ask their parent. Cached once found.
    public Camera Cam
    {
        get
        {
            if (mCam != null)
                return mCam;
            UIPanel self = this as UIPanel;
            if (self != null)
            {
                mCam = self.CurrentCam;
                return mCam;
            }
            UIRect up = parent;
            if (up != null)
                mCam = up.Cam;
            return mCam;
        }
        set
        {
            if (value != null)
                mCam = value;
        }
    }

    public abstract float alpha { get; set; }

    public abstract float CalculateFinalAlpha(int frameID);

    public abstract Vector3[] localCorners { get; }

    public abstract Vector3[] worldCorners { get; }

    public virtual void Invalidate(bool includeChildren)
    {
        mChanged = true;
        if (includeChildren)
            for (int i = 0; i < mChildren.size; ++i)
                mChildren.buffer[i].Invalidate(true);
    }

    // The camera's sides, or the transform's position four times without a camera.
    public virtual Vector3[] GetSides(Transform relativeTo)
    {
        if (anchorCamera != null)
            return WidgetTools.GetSides(anchorCamera, relativeTo);
        Vector3 pos = cachedTransform.position;
        for (int i = 0; i < 4; ++i)
            sideBuffer[i] = pos;
        if (relativeTo != null)
            for (int i = 0; i < 4; ++i)
                sideBuffer[i] = relativeTo.InverseTransformPoint(sideBuffer[i]);
        return sideBuffer;
    }

    // The target's position carried across cameras through viewport coordinates, in whole
    // pixels; without both cameras, the rectangle's own position (no movement).
    protected Vector3 GetLocalPos(AnchorPoint ac, Transform trans)
    {
        if (anchorCamera == null || ac.targetCam == null)
            return cachedTransform.localPosition;
        Vector3 pos = mCam.ViewportToWorldPoint(ac.targetCam.WorldToViewportPoint(ac.target.position));
        if (trans != null)
            pos = trans.InverseTransformPoint(pos);
        pos.x = Mathf.Floor(pos.x + 0.5f);
        pos.y = Mathf.Floor(pos.y + 0.5f);
        return pos;
    }

    // A horizontal edge in the parent's space (Lerp unclamped: relatives outside 0..1 reach
    // beyond the target).
    protected float HorizontalEdge(AnchorPoint ac, Transform parentTrans)
    {
        Vector3[] s = ac.GetSides(parentTrans);
        if (s != null)
            return WidgetMath.Lerp(s[0].x, s[2].x, ac.relative) + ac.absolute;
        return GetLocalPos(ac, parentTrans).x + ac.absolute;
    }

    protected float VerticalEdge(AnchorPoint ac, Transform parentTrans)
    {
        Vector3[] s = ac.GetSides(parentTrans);
        if (s != null)
            return WidgetMath.Lerp(s[3].y, s[1].y, ac.relative) + ac.absolute;
        return GetLocalPos(ac, parentTrans).y + ac.absolute;
    }

    protected virtual void OnEnable()
    {
        mAnchorsCached = false;
        mUpdateFrame = -1;
        if (updateAnchors == AnchorUpdate.WhenEnabled)
            mUpdateAnchors = true;
        if (mStarted)
            OnInit();
        mUpdateFrame = -1;
    }

    protected virtual void OnInit()
    {
        mChanged = true;
        mRootSet = false;
        mParentFound = false;
        if (parent != null)
            mParent.mChildren.Add(this);
    }

    protected virtual void OnDisable()
    {
        if (mParent)
            RemoveChild(mParent.mChildren, this);
        mParent = null;
        mRoot = null;
        mRootSet = false;
        mParentFound = false;
    }

    protected void Start()
    {
        mStarted = true;
        OnInit();
        OnStart();
    }

    // Targets are updated first (recursively), and the frame is recorded before that so an
    // anchoring cycle applies each member's anchors once per frame.
    public void Update()
    {
        if (!mAnchorsCached)
            ResetAnchors();
        int frame = Time.frameCount;
        if (mUpdateFrame == frame)
            return;
        if (updateAnchors == AnchorUpdate.EveryFrame || mUpdateAnchors)
        {
            mUpdateFrame = frame;
            mUpdateAnchors = false;
            if (HasAnyTarget() && UpdateTargets(frame))
                OnAnchor();
        }
        OnUpdate();
    }

    // Unset targets are null references: a rectangle without any is told apart every frame by
    // reference tests alone, without asking the engine whether objects are alive (and inlined
    // into the per-frame Update of every rectangle).
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    bool HasAnyTarget()
    {
        return (object)leftAnchor.target != null || (object)bottomAnchor.target != null ||
               (object)rightAnchor.target != null || (object)topAnchor.target != null;
    }

    bool UpdateTargets(int frame)
    {
        bool anchored = UpdateTarget(leftAnchor, frame);
        anchored |= UpdateTarget(bottomAnchor, frame);
        anchored |= UpdateTarget(rightAnchor, frame);
        anchored |= UpdateTarget(topAnchor, frame);
        return anchored;
    }

    static bool UpdateTarget(AnchorPoint ac, int frame)
    {
        if (!ac.target)
            return false;
        if (ac.rect != null && ac.rect.mUpdateFrame != frame)
            ac.rect.Update();
        return true;
    }

    public void UpdateAnchors()
    {
        if (isAnchored)
            OnAnchor();
    }

    protected abstract void OnAnchor();

    public void SetAnchor(Transform t)
    {
        leftAnchor.target = t;
        rightAnchor.target = t;
        topAnchor.target = t;
        bottomAnchor.target = t;
        ResetAnchors();
        UpdateAnchors();
    }

    public void SetAnchor(GameObject go)
    {
        SetAnchor(go != null ? go.transform : null);
    }

    public void SetAnchor(GameObject go, int left, int bottom, int right, int top)
    {
        Transform t = (go != null) ? go.transform : null;
        leftAnchor.target = t;
        rightAnchor.target = t;
        topAnchor.target = t;
        bottomAnchor.target = t;
        leftAnchor.relative = 0f;
        rightAnchor.relative = 1f;
        bottomAnchor.relative = 0f;
        topAnchor.relative = 1f;
        leftAnchor.absolute = left;
        rightAnchor.absolute = right;
        bottomAnchor.absolute = bottom;
        topAnchor.absolute = top;
        ResetAnchors();
        UpdateAnchors();
    }

    public void ResetAnchors()
    {
        mAnchorsCached = true;
        leftAnchor.rect = leftAnchor.target ? leftAnchor.target.GetComponent<UIRect>() : null;
        bottomAnchor.rect = bottomAnchor.target ? bottomAnchor.target.GetComponent<UIRect>() : null;
        rightAnchor.rect = rightAnchor.target ? rightAnchor.target.GetComponent<UIRect>() : null;
        topAnchor.rect = topAnchor.target ? topAnchor.target.GetComponent<UIRect>() : null;
        mCam = Cam;
        FindCameraFor(leftAnchor);
        FindCameraFor(bottomAnchor);
        FindCameraFor(rightAnchor);
        FindCameraFor(topAnchor);
        mUpdateAnchors = true;
    }

    public void ResetAndUpdateAnchors()
    {
        ResetAnchors();
        UpdateAnchors();
    }

    public abstract void SetRect(float x, float y, float width, float height);

    static void FindCameraFor(AnchorPoint ap)
    {
        if (ap.target == null || ap.rect != null)
            ap.targetCam = null;
        else
            ap.targetCam = WidgetTools.FindCameraForLayer(ap.target.gameObject.layer);
    }

    // Re-parented: leave the old parent's children and join the new one's.
    public virtual void ParentHasChanged()
    {
        mParentFound = false;
        UIRect pt = WidgetTools.FindInParents<UIRect>(cachedTransform.parent);
        if (mParent != pt)
        {
            if (mParent)
                RemoveChild(mParent.mChildren, this);
            mParent = pt;
            if (mParent)
                mParent.mChildren.Add(this);
        }
        mParentFound = true;
        mRootSet = false;
    }

    // By reference: a rectangle has one script object, which the list's equality (a virtual call
    // and a cast an entry, at every switch of a pooled view) would find the same.
    static void RemoveChild(BetterList<UIRect> children, UIRect child)
    {
        for (int i = 0; i < children.size; ++i)
        {
            if ((object)children.buffer[i] == (object)child)
            {
                children.RemoveAt(i);
                return;
            }
        }
    }

    protected abstract void OnStart();

    protected virtual void OnUpdate() { }
}
