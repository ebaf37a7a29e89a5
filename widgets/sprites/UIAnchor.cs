using VuzerAroved;

// Places its object at a side or corner of a container (a widget, a panel, any object with
// widgets, or a camera's view) plus relative and pixel offsets. Run-once anchors switch
// themselves off after the first placement and wake only when the screen size changes.
public class UIAnchor : RezuZarozuzer
{
    public enum Side
    {
        BottomLeft,
        Left,
        TopLeft,
        Top,
        TopRight,
        Right,
        BottomRight,
        Bottom,
        Center,
    }

    public Camera uiCamera = null;
    public GameObject container = null;
    public Side side = Side.Center;
    public bool runOnlyOnce = true;
    public Vector2 relativeOffset = Vector2.zero;
    public Vector2 pixelOffset = Vector2.zero;
    [SerializeField] [HideInInspector] UIWidget widgetContainer;

    Transform mTrans;
    Animation mAnim;
    Rect mRect = new Rect();
    UIRoot mRoot;
    bool mStarted = false;

    void Awake()
    {
        mTrans = transform;
        mAnim = GetComponent<Animation>();
        UICamera.onScreenResize += ScreenSizeChanged;
    }

    // These engine messages and the resize handler are written again on UIStretch: the engine
    // calls each component's own, and both derive from RezuZarozuzer with fields of their own.
    void OnDestroy()
    {
        UICamera.onScreenResize -= ScreenSizeChanged;
    }

    void ScreenSizeChanged()
    {
        if (mStarted && runOnlyOnce)
            Update();
    }

    void Start()
    {
        UIContainerRect.MoveLegacyContainer(ref container, ref widgetContainer);
        mRoot = WidgetTools.FindInParents<UIRoot>(gameObject);
        if (uiCamera == null)
            uiCamera = WidgetTools.FindCameraForLayer(gameObject.layer);
        Update();
        mStarted = true;
    }

    // A playing animation owns the position.
    void Update()
    {
        if (mAnim != null && mAnim.enabled && mAnim.isPlaying)
            return;
        UpdateAnchor();
        if (runOnlyOnce && Application.isPlaying)
            enabled = false;
    }

    void UpdateAnchor()
    {
        UIContainerRect.Kind kind = UIContainerRect.Find(container, uiCamera, mRoot, ContainerSpace(), out mRect);
        if (kind == UIContainerRect.Kind.None)
            return;
        Vector3 v = SidePoint(mRect, side);
        v.x += pixelOffset.x + relativeOffset.x * mRect.width;
        v.y += pixelOffset.y + relativeOffset.y * mRect.height;
        if (kind == UIContainerRect.Kind.Camera)
            v = FromScreen(v);
        else
            v = FromContainer(v);
        if (mTrans.position != v)
            mTrans.position = v;
    }

    // The widget's bounds are measured in its own parent's space.
    Transform ContainerSpace()
    {
        return (container != null) ? container.transform : mTrans;
    }

    public static Vector3 SidePoint(Rect rect, Side side)
    {
        float cx = (rect.xMin + rect.xMax) * 0.5f;
        float cy = (rect.yMin + rect.yMax) * 0.5f;
        Vector3 v = new Vector3(cx, cy, 0f);
        if (side == Side.Center)
            return v;
        if (side == Side.Right || side == Side.TopRight || side == Side.BottomRight)
            v.x = rect.xMax;
        else if (side != Side.Top && side != Side.Bottom)
            v.x = rect.xMin;
        if (side == Side.Top || side == Side.TopRight || side == Side.TopLeft)
            v.y = rect.yMax;
        else if (side != Side.Left && side != Side.Right)
            v.y = rect.yMin;
        return v;
    }

    Vector3 FromScreen(Vector3 v)
    {
        if (uiCamera.orthographic)
        {
            v.x = Mathf.Round(v.x);
            v.y = Mathf.Round(v.y);
        }
        v.z = uiCamera.WorldToScreenPoint(mTrans.position).z;
        return uiCamera.ScreenToWorldPoint(v);
    }

    Vector3 FromContainer(Vector3 v)
    {
        v.x = Mathf.Round(v.x);
        v.y = Mathf.Round(v.y);
        UIPanel pc = container.GetComponent<UIPanel>();
        if (pc != null)
            v = pc.cachedTransform.TransformPoint(v);
        else if (container.transform.parent != null)
            v = container.transform.parent.TransformPoint(v);
        v.z = mTrans.position.z;
        return v;
    }
}
