using VuzerAroved;

// Sizes its widget, panel or transform relative to a container (as anchors find one), with
// keep-ratio styles. Run-once stretches switch themselves off after the first sizing and wake
// only when the screen size changes.
public class UIStretch : RezuZarozuzer
{
    public enum Style
    {
        None,
        Horizontal,
        Vertical,
        Both,
        ByHeight,
        FillKeepingRatio,
        FitKeepingRatio,
    }

    public Camera uiCamera = null;
    public GameObject container = null;
    public Style style = Style.None;
    public bool runOnlyOnce = true;
    public Vector2 relativeSize = Vector2.one;
    public Vector2 initialSize = Vector2.one;
    public Vector2 borderPadding = Vector2.zero;
    [SerializeField] [HideInInspector] UIWidget widgetContainer;

    Transform mTrans;
    UIWidget mWidget;
    UISprite mSprite;
    UIPanel mPanel;
    UIRoot mRoot;
    Animation mAnim;
    Rect mRect;
    bool mStarted = false;

    void Awake()
    {
        mAnim = GetComponent<Animation>();
        mRect = new Rect();
        mTrans = transform;
        mWidget = GetComponent<UIWidget>();
        mSprite = GetComponent<UISprite>();
        mPanel = GetComponent<UIPanel>();
        UICamera.onScreenResize += ScreenSizeChanged;
    }

    // These engine messages and the resize handler are written again on UIAnchor: the engine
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
        if (uiCamera == null)
            uiCamera = WidgetTools.FindCameraForLayer(gameObject.layer);
        mRoot = WidgetTools.FindInParents<UIRoot>(gameObject);
        Update();
        mStarted = true;
    }

    void Update()
    {
        if (mAnim != null && mAnim.isPlaying)
            return;
        if (style == Style.None)
            return;
        UIContainerRect.Kind kind = UIContainerRect.Find(container, uiCamera, mRoot, mTrans, out mRect);
        if (kind == UIContainerRect.Kind.None)
            return;
        float adjustment = (kind == UIContainerRect.Kind.Camera && mRoot != null) ? mRoot.pixelSizeAdjustment : 1f;
        float rectWidth = mRect.width;
        float rectHeight = mRect.height;
        if (adjustment != 1f && rectHeight > 1f)
        {
            float scale = mRoot.activeHeight / rectHeight;
            rectWidth *= scale;
            rectHeight *= scale;
        }
        Vector3 size = (mWidget != null) ? new Vector3(mWidget.width, mWidget.height) : mTrans.localScale;
        size = StretchedSize(size, rectWidth, rectHeight);
        size = Apply(size);
        if (mTrans.localScale != size)
            mTrans.localScale = size;
        if (runOnlyOnce && Application.isPlaying)
            enabled = false;
    }

    // Values off the table stretch both ways.
    Vector3 StretchedSize(Vector3 size, float rw, float rh)
    {
        float ratio = initialSize.x / initialSize.y;
        switch (style)
        {
            case Style.Horizontal:
                size.x = relativeSize.x * rw;
                break;
            case Style.Vertical:
                size.y = relativeSize.y * rh;
                break;
            case Style.ByHeight:
                size.x = relativeSize.x * rh;
                size.y = relativeSize.y * rh;
                break;
            case Style.FillKeepingRatio:
                if (ratio < rw / rh)
                    size = new Vector3(rw, initialSize.y * rw / initialSize.x, size.z);
                else
                    size = new Vector3(initialSize.x * rh / initialSize.y, rh, size.z);
                break;
            case Style.FitKeepingRatio:
                if (ratio <= rw / rh)
                    size = new Vector3(initialSize.x * rh / initialSize.y, rh, size.z);
                else
                    size = new Vector3(rw, initialSize.y * rw / initialSize.x, size.z);
                break;
            default:
                size.x = relativeSize.x * rw;
                size.y = relativeSize.y * rh;
                break;
        }
        return size;
    }

    // A sprite, widget or panel takes the size itself and keeps a unit scale; a sprite's border
    // padding is in atlas pixels (reading its atlas may start the lazy load).
    Vector3 Apply(Vector3 size)
    {
        bool xSide = style != Style.Vertical;
        bool ySide = style != Style.Horizontal;
        if (mSprite != null)
        {
            UIAtlas atlas = mSprite.atlas;
            float m = (atlas != null) ? atlas.pixelSize : 1f;
            if (xSide) mSprite.width = Mathf.RoundToInt(size.x - borderPadding.x * m);
            if (ySide) mSprite.height = Mathf.RoundToInt(size.y - borderPadding.y * m);
            return Vector3.one;
        }
        if (mWidget != null)
        {
            if (xSide) mWidget.width = Mathf.RoundToInt(size.x - borderPadding.x);
            if (ySide) mWidget.height = Mathf.RoundToInt(size.y - borderPadding.y);
            return Vector3.one;
        }
        if (mPanel != null)
        {
            Vector4 cr = mPanel.baseClipRegion;
            if (xSide) cr.z = size.x - borderPadding.x;
            if (ySide) cr.w = size.y - borderPadding.y;
            mPanel.baseClipRegion = cr;
            return Vector3.one;
        }
        if (xSide) size.x -= borderPadding.x;
        if (ySide) size.y -= borderPadding.y;
        return size;
    }
}
