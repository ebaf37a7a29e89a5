using System.Collections.Generic;
using VuzerAroved;

// Shows a value from 0 to 1 by how much of its foreground widget is drawn over the background,
// with an optional thumb riding on the bar. The value may snap to a number of steps; listeners
// hear of every change of the stepped value through onChange, with current naming the bar for
// the duration (which also keeps a handler's own writes from notifying again).
public class UIProgressBar : UIWidgetContainer
{
    public enum FillDirection
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    }

    public delegate void OnDragFinished();

    // Below this a region-drawn foreground is switched off; colliders of faded parts likewise.
    const float VisibleThreshold = 0.001f;

    public static UIProgressBar current;

    public OnDragFinished onDragFinished;
    public Transform thumb;

    [SerializeField] protected UIWidget mBG;
    [SerializeField] protected UIWidget mFG;
    [SerializeField] protected float storedValue = 1f;
    [SerializeField] protected FillDirection mFill = FillDirection.LeftToRight;

    protected Transform mTrans;
    protected bool mIsDirty = false;
    protected Camera mCam;
    protected float dragOffset = 0f;

    public int stepCount = 0;
    public List<EventDelegate> onChange = new List<EventDelegate>();

    public Transform cachedTransform
    {
        get
        {
            if (mTrans == null)
                mTrans = transform;
            return mTrans;
        }
    }

    public Camera cachedCamera
    {
        get
        {
            if (mCam == null)
                mCam = WidgetTools.FindCameraForLayer(gameObject.layer);
            return mCam;
        }
    }

    public UIWidget foregroundWidget
    {
        get { return mFG; }
        set
        {
            if (mFG != value)
            {
                mFG = value;
                mIsDirty = true;
            }
        }
    }

    public UIWidget backgroundWidget
    {
        get { return mBG; }
        set
        {
            if (mBG != value)
            {
                mBG = value;
                mIsDirty = true;
            }
        }
    }

    public FillDirection fillDirection
    {
        get { return mFill; }
        set
        {
            if (mFill != value)
            {
                mFill = value;
                ForceUpdate();
            }
        }
    }

    public bool isDirty { get { return mIsDirty; } }

    public float value
    {
        get { return Stepped(storedValue); }
        set { SetValue(value); }
    }

    public float alpha
    {
        get
        {
            if (mFG != null)
                return mFG.alpha;
            if (mBG != null)
                return mBG.alpha;
            return 1f;
        }
        set
        {
            FadePart(mFG, value);
            FadePart(mBG, value);
            if (thumb != null)
                FadePart(thumb.GetComponent<UIWidget>(), value);
        }
    }

    public bool isHorizontal { get { return mFill == FillDirection.LeftToRight || mFill == FillDirection.RightToLeft; } }

    public bool isInverted { get { return mFill == FillDirection.RightToLeft || mFill == FillDirection.TopToBottom; } }

    float Stepped(float raw)
    {
        if (stepCount > 1)
            return Mathf.Round(raw * (stepCount - 1)) / (stepCount - 1);
        return raw;
    }

    // A change inside one step is stored but neither redraws nor notifies.
    // A value that is not a number is refused: it would pass the clamp into the drawn region.
    void SetValue(float val)
    {
        if (float.IsNaN(val))
            return;
        val = Mathf.Clamp01(val);
        if (storedValue == val)
            return;
        float before = value;
        storedValue = val;
        if (before == value)
            return;
        ForceUpdate();
        if (current == null && WidgetTools.GetActive(this) && EventDelegate.IsValid(onChange))
            NotifyChange();
    }

    // current is cleared even when a handler throws: a bar left current would skip every
    // later change of every bar.
    protected void NotifyChange()
    {
        current = this;
        try
        {
            EventDelegate.Execute(onChange);
        }
        finally
        {
            current = null;
        }
    }

    // A faded-out part stops catching touches.
    static void FadePart(UIWidget w, float val)
    {
        if (w == null)
            return;
        w.alpha = val;
        bool catches = w.alpha > VisibleThreshold;
        Collider c = w.GetComponent<Collider>();
        if (c != null)
        {
            c.enabled = catches;
            return;
        }
        Collider2D c2 = w.GetComponent<Collider2D>();
        if (c2 != null)
            c2.enabled = catches;
    }

    protected void Start()
    {
        Upgrade();
        if (Application.isPlaying)
        {
            if (mBG != null)
                mBG.autoResizeCollider = true;
            OnStart();
            if (current == null && onChange != null)
                NotifyChange();
        }
        ForceUpdate();
    }

    protected virtual void Upgrade() { }

    protected virtual void OnStart() { }

    protected void Update()
    {
        if (mIsDirty)
            ForceUpdate();
    }

    protected void OnValidate()
    {
        if (WidgetTools.GetActive(this))
        {
            Upgrade();
            mIsDirty = true;
        }
        storedValue = Mathf.Clamp01(storedValue);
        if (stepCount < 0)
            stepCount = 0;
        if (WidgetTools.GetActive(this))
            ForceUpdate();
    }

    // The point on the bar under the screen position; a ray that misses the bar's plane keeps
    // the value.
    public float ScreenToValue(Vector2 screenPos)
    {
        Transform trans = cachedTransform;
        Plane plane = new Plane(trans.rotation * Vector3.back, trans.position);
        Camera cam = cachedCamera;
        if (cam == null)
            return value;
        Ray ray = cam.ScreenPointToRay(screenPos);
        float dist;
        if (!plane.Raycast(ray, out dist))
            return value;
        return LocalToValue(trans.InverseTransformPoint(ray.GetPoint(dist)));
    }

    // Not clamped here: the value setter clamps.
    public virtual float LocalToValue(Vector2 localPos)
    {
        if (mFG == null)
            return value;
        Vector3[] corners = mFG.localCorners;
        if (isHorizontal)
        {
            float t = (localPos.x - corners[0].x) / (corners[2].x - corners[0].x);
            return isInverted ? 1f - t : t;
        }
        float tv = (localPos.y - corners[0].y) / (corners[2].y - corners[0].y);
        return isInverted ? 1f - tv : tv;
    }

    public virtual void ForceUpdate()
    {
        mIsDirty = false;
        float v = value;
        if (mFG != null)
            DrawForeground(v);
        if (thumb != null && (mFG != null || mBG != null))
            PlaceThumbAlongBar(v);
    }

    // A filled sprite shows the value as its fill; any other widget as its drawn region.
    void DrawForeground(float v)
    {
        UIBasicSprite sprite = mFG as UIBasicSprite;
        if (sprite != null && sprite.type == UIBasicSprite.Type.Filled)
        {
            FillSprite(sprite, v);
            return;
        }
        mFG.drawRegion = RegionOf(v);
        mFG.enabled = v > VisibleThreshold;
    }

    // Radial fills keep their direction.
    void FillSprite(UIBasicSprite sprite, float v)
    {
        if (sprite.fillDirection == UIBasicSprite.FillDirection.Horizontal || sprite.fillDirection == UIBasicSprite.FillDirection.Vertical)
        {
            sprite.fillDirection = isHorizontal ? UIBasicSprite.FillDirection.Horizontal : UIBasicSprite.FillDirection.Vertical;
            sprite.invert = isInverted;
        }
        sprite.fillAmount = v;
    }

    Vector4 RegionOf(float v)
    {
        switch (mFill)
        {
            case FillDirection.RightToLeft: return new Vector4(1f - v, 0f, 1f, 1f);
            case FillDirection.BottomToTop: return new Vector4(0f, 0f, 1f, v);
            case FillDirection.TopToBottom: return new Vector4(0f, 1f - v, 1f, 1f);
            default: return new Vector4(0f, 0f, v, 1f);
        }
    }

    // The thumb rides between the midpoints of the bar's inner ends (the widget's border
    // taken off its corners).
    void PlaceThumbAlongBar(float v)
    {
        UIWidget w = (mFG != null) ? mFG : mBG;
        Vector3[] corners = InnerWorldCorners(w);
        float t = isInverted ? 1f - v : v;
        if (isHorizontal)
            SetThumbPosition(Vector3.Lerp(Vector3.Lerp(corners[0], corners[1], 0.5f), Vector3.Lerp(corners[2], corners[3], 0.5f), t));
        else
            SetThumbPosition(Vector3.Lerp(Vector3.Lerp(corners[0], corners[3], 0.5f), Vector3.Lerp(corners[1], corners[2], 0.5f), t));
    }

    static Vector3[] InnerWorldCorners(UIWidget w)
    {
        Vector3[] local = w.localCorners;
        Vector3[] corners = new Vector3[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = local[i];
        Vector4 b = w.border;
        corners[0].x += b.x;
        corners[1].x += b.x;
        corners[2].x -= b.z;
        corners[3].x -= b.z;
        corners[0].y += b.y;
        corners[3].y += b.y;
        corners[1].y -= b.w;
        corners[2].y -= b.w;
        Transform t = w.cachedTransform;
        for (int i = 0; i < 4; ++i)
            corners[i] = t.TransformPoint(corners[i]);
        return corners;
    }

    // Under a parent the thumb sits on whole units in the parent's plane.
    public void SetThumbPosition(Vector3 worldPos)
    {
        Transform parent = thumb.parent;
        if (parent != null)
        {
            Vector3 local = parent.InverseTransformPoint(worldPos);
            local.x = Mathf.Round(local.x);
            local.y = Mathf.Round(local.y);
            local.z = 0f;
            if (Vector3.Distance(thumb.localPosition, local) > 0.001f)
                thumb.localPosition = local;
        }
        else if (Vector3.Distance(thumb.position, worldPos) > 0.00001f)
        {
            thumb.position = worldPos;
        }
    }
}
