using VuzerAroved;
using Debug = TolvarEngine.Debug;

// Sits on a clipping panel and slides its own transform (the content) under the panel's
// window: every move of the content shifts the clip offset by the opposite amount, so the
// window stays put on screen. Keeps momentum after a flick, lets the content overshoot and
// springs it back, and drives its scroll bars both ways. Main thread only; activeScrollViews
// is shared without a lock.
public partial class UIScrollView : RezuZarozuzer
{
    public enum Movement
    {
        Horizontal = 0,
        Vertical = 1,
        Both = 2,
        Custom = 3,
    }

    public enum DragEffect
    {
        None = 0,
        Momentum = 1,
        MomentumAndSpring = 2,
    }

    public enum ShowCondition
    {
        Always = 0,
        WhenScrollable = 1,
        WhileDragging = 2,
    }

    public delegate void OnDragNotification();

    // The touch id meaning no touch drags the view.
    const int NoTouch = -10;
    // The spring-back starts at 13 and is then softened to 8 for a slower settle.
    const float SpringBeginStrength = 13f;
    const float SpringBackStrength = 8f;
    const float DampenStrength = 9f;
    const float WheelSpringStrength = 20f;
    const float WheelToMomentum = 0.05f;
    // Overshoot of more than one unit halves an elastic drag.
    const float ElasticThreshold = 1f;

    public static BetterList<UIScrollView> activeScrollViews = new BetterList<UIScrollView>();

    public Movement movement = Movement.Horizontal;
    public DragEffect dragEffect = DragEffect.MomentumAndSpring;
    public bool restrictToBounds = true;
    public bool lockIfContentFits = false;
    public bool smoothStart = true;
    public bool elasticOverscroll = true;
    public float wheelFactor = 0.25f;
    public float momentumStrength = 35f;
    public UIProgressBar horizontalBar;
    public UIProgressBar verticalBar;
    public ShowCondition showBars = ShowCondition.WhenScrollable;
    public Vector2 customAxes = new Vector2(1f, 0f);
    public UIWidget.Pivot resetPivot = UIWidget.Pivot.TopLeft;
    public OnDragNotification onDragBegin;
    public OnDragNotification onDragEnd;
    public OnDragNotification onMomentumStep;
    public OnDragNotification onStopped;

    // Zero unless older data stored axes: a view set up while inactive (as content builders
    // make them) must keep the movement it was given when it wakes.
    [SerializeField] Vector3 legacyAxes = Vector3.zero;
    [SerializeField] Vector2 legacyResetPosition = Vector2.zero;

    protected Transform cachedTransform;
    protected UIPanel cachedPanel;
    protected Plane dragPlane;
    protected Vector3 lastDragPoint;
    protected bool pressed = false;
    protected Vector3 momentum = Vector3.zero;
    protected float wheelScroll = 0f;
    protected Bounds cachedBounds;
    protected bool boundsValid = false;
    protected bool canScroll = false;
    protected bool ignoreBarCallbacks = false;
    protected int dragTouchId = NoTouch;
    protected Vector2 dragStartOffset = Vector2.zero;
    protected bool dragStarted = false;

    public UIPanel panel { get { return cachedPanel; } }

    public bool isDragging { get { return pressed && dragStarted; } }

    public virtual Bounds bounds
    {
        get
        {
            if (!boundsValid)
            {
                boundsValid = true;
                cachedTransform = transform;
                cachedBounds = WidgetMath.CalculateRelativeWidgetBounds(cachedTransform, cachedTransform);
            }
            return cachedBounds;
        }
    }

    public void InvalidateBounds() { boundsValid = false; }

    public bool canMoveHorizontally
    {
        get { return movement == Movement.Horizontal || movement == Movement.Both || (movement == Movement.Custom && customAxes.x != 0f); }
    }

    public bool canMoveVertically
    {
        get { return movement == Movement.Vertical || movement == Movement.Both || (movement == Movement.Custom && customAxes.y != 0f); }
    }

    public virtual bool shouldMoveHorizontally
    {
        get
        {
            float size = bounds.size.x;
            if (cachedPanel.clipping == UIPanel.Clipping.SoftClip)
                size += cachedPanel.clipSoftness.x * 2f;
            return Mathf.RoundToInt(size - cachedPanel.width) > 0;
        }
    }

    public virtual bool shouldMoveVertically
    {
        get
        {
            float size = bounds.size.y;
            if (cachedPanel.clipping == UIPanel.Clipping.SoftClip)
                size += cachedPanel.clipSoftness.y * 2f;
            return Mathf.RoundToInt(size - cachedPanel.height) > 0;
        }
    }

    // With lockIfContentFits, only content that reaches past the clip region moves. A region
    // of size 0 stands for the whole screen, taken in full on each side of the centre.
    protected virtual bool shouldMove
    {
        get
        {
            if (!lockIfContentFits)
                return true;
            if (cachedPanel == null)
                cachedPanel = GetComponent<UIPanel>();
            if (cachedPanel == null)
                return false;
            Vector4 clip = cachedPanel.finalClipRegion;
            Bounds b = bounds;
            float hx = (clip.z == 0f) ? Screen.width : clip.z * 0.5f;
            float hy = (clip.w == 0f) ? Screen.height : clip.w * 0.5f;
            if (canMoveHorizontally && (b.min.x < clip.x - hx || b.max.x > clip.x + hx))
                return true;
            if (canMoveVertically && (b.min.y < clip.y - hy || b.max.y > clip.y + hy))
                return true;
            return false;
        }
    }

    public Vector3 currentMomentum
    {
        get { return momentum; }
        set
        {
            momentum = value;
            canScroll = true;
        }
    }

    // A scroll view needs the panel on its object: without one it says so and stays off.
    void Awake()
    {
        cachedTransform = transform;
        cachedPanel = GetComponent<UIPanel>();
        if (cachedPanel == null)
        {
            Debug.LogError(string.Format(WidgetControlsTexts.ScrollViewWithoutPanelError, WidgetTools.GetHierarchy(gameObject)), this);
            enabled = false;
            return;
        }
        if (cachedPanel.clipping == UIPanel.Clipping.NoClipping)
            cachedPanel.clipping = UIPanel.Clipping.ConstrainOnly;
        UpgradeLegacyMovement();
        UpgradeLegacyResetPosition();
    }

    void UpgradeLegacyMovement()
    {
        if (movement == Movement.Custom || legacyAxes.sqrMagnitude <= 0.001f)
            return;
        if (legacyAxes.x == 1f && legacyAxes.y == 0f)
            movement = Movement.Horizontal;
        else if (legacyAxes.x == 0f && legacyAxes.y == 1f)
            movement = Movement.Vertical;
        else if (legacyAxes.x == 1f && legacyAxes.y == 1f)
            movement = Movement.Both;
        else
        {
            movement = Movement.Custom;
            customAxes.x = legacyAxes.x;
            customAxes.y = legacyAxes.y;
        }
        legacyAxes = Vector3.zero;
    }

    void UpgradeLegacyResetPosition()
    {
        if (resetPivot != UIWidget.Pivot.TopLeft || legacyResetPosition == Vector2.zero)
            return;
        resetPivot = WidgetMath.GetPivot(new Vector2(legacyResetPosition.x, 1f - legacyResetPosition.y));
        legacyResetPosition = Vector2.zero;
    }

    void OnEnable()
    {
        activeScrollViews.Add(this);
    }

    void OnDisable()
    {
        activeScrollViews.Remove(this);
    }

    protected virtual void Start()
    {
        if (!Application.isPlaying)
            return;
        if (horizontalBar != null)
        {
            EventDelegate.Add(horizontalBar.onChange, OnScrollBar);
            horizontalBar.alpha = (showBars == ShowCondition.Always || shouldMoveHorizontally) ? 1f : 0f;
        }
        if (verticalBar != null)
        {
            EventDelegate.Add(verticalBar.onChange, OnScrollBar);
            verticalBar.alpha = (showBars == ShowCondition.Always || shouldMoveVertically) ? 1f : 0f;
        }
    }

    public bool RestrictWithinBounds(bool instant)
    {
        return RestrictWithinBounds(instant, true, true);
    }

    // A soft restriction springs to a whole-unit position inside the region; an instant one
    // moves there and drops the momentum of the corrected axes.
    public bool RestrictWithinBounds(bool instant, bool horizontal, bool vertical)
    {
        if (cachedPanel == null)
            return false;
        Bounds b = bounds;
        Vector3 constraint = cachedPanel.CalculateConstrainOffset(b.min, b.max);
        if (!horizontal) constraint.x = 0f;
        if (!vertical) constraint.y = 0f;
        if (constraint.sqrMagnitude <= 0.1f)
            return false;
        if (!instant && dragEffect == DragEffect.MomentumAndSpring)
        {
            Vector3 pos = cachedTransform.localPosition + constraint;
            pos.x = Mathf.Round(pos.x);
            pos.y = Mathf.Round(pos.y);
            SpringPanel.Begin(cachedPanel.gameObject, pos, SpringBeginStrength).strength = SpringBackStrength;
            return true;
        }
        MoveRelative(constraint);
        if (Mathf.Abs(constraint.x) > 0.01f) momentum.x = 0f;
        if (Mathf.Abs(constraint.y) > 0.01f) momentum.y = 0f;
        if (Mathf.Abs(constraint.z) > 0.01f) momentum.z = 0f;
        wheelScroll = 0f;
        return true;
    }

    public void DisableSpring()
    {
        SpringPanel sp = GetComponent<SpringPanel>();
        if (sp != null)
            sp.enabled = false;
    }

    public virtual void MoveRelative(Vector3 relative)
    {
        if (cachedPanel == null)
            return;
        cachedTransform.localPosition += relative;
        Vector2 co = cachedPanel.clipOffset;
        co.x -= relative.x;
        co.y -= relative.y;
        cachedPanel.clipOffset = co;
        UpdateScrollbars(false);
    }

    public void MoveAbsolute(Vector3 absolute)
    {
        Vector3 a = cachedTransform.InverseTransformPoint(absolute);
        Vector3 b = cachedTransform.InverseTransformPoint(Vector3.zero);
        MoveRelative(a - b);
    }

    void Notify(OnDragNotification notification)
    {
        if (notification != null)
            notification();
    }
}
