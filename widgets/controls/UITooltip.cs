using VuzerAroved;

// The single tooltip window: a label with an optional background that fades and grows in
// beside the mouse when given a text, and fades out when given none. instance is the last
// tooltip that woke.
public class UITooltip : RezuZarozuzer
{
    // The tooltip grows in from this size, sliding in from a quarter of its size up-left.
    const float StartScale = 1.5f;
    const float SlideFraction = 0.25f;
    const float SnapDistance = 0.001f;

    public static UITooltip instance;

    public Camera uiCamera;
    public UILabel text;
    public UISprite background;
    public float appearSpeed = 10f;
    public bool scalingTransitions = true;

    Transform trans;
    float targetAlpha = 0f;
    float currentAlpha = 0f;
    Vector3 pos;
    Vector3 size = Vector3.zero;
    UIWidget[] widgets;

    public static bool isVisible { get { return instance != null && instance.targetAlpha == 1f; } }

    public static void ShowText(string tooltipText)
    {
        if (instance != null)
            instance.SetText(tooltipText);
    }

    // The transform is taken on waking: a text may come in the same frame, before Start.
    void Awake()
    {
        instance = this;
        trans = transform;
    }

    void OnDestroy() { instance = null; }

    void Start()
    {
        widgets = GetComponentsInChildren<UIWidget>();
        pos = trans.localPosition;
        if (uiCamera == null)
            uiCamera = WidgetTools.FindCameraForLayer(gameObject.layer);
        SetAlpha(0f);
    }

    void Update()
    {
        if (currentAlpha == targetAlpha)
            return;
        currentAlpha = Mathf.Lerp(currentAlpha, targetAlpha, RealTime.deltaTime * appearSpeed);
        if (Mathf.Abs(currentAlpha - targetAlpha) < SnapDistance)
            currentAlpha = targetAlpha;
        SetAlpha(currentAlpha * currentAlpha);
        if (!scalingTransitions)
            return;
        Vector3 offset = size * SlideFraction;
        offset.y = -offset.y;
        trans.localPosition = Vector3.Lerp(pos - offset, pos, currentAlpha);
        float s = StartScale - (StartScale - 1f) * currentAlpha;
        trans.localScale = new Vector3(s, s, s);
    }

    public void SetAlpha(float val)
    {
        for (int i = 0, imax = widgets.Length; i < imax; ++i)
        {
            UIWidget w = widgets[i];
            Color c = w.color;
            c.a = val;
            w.color = c;
        }
    }

    // An empty text, or no label, fades the tooltip out.
    public void SetText(string tooltipText)
    {
        if (text == null || string.IsNullOrEmpty(tooltipText))
        {
            targetAlpha = 0f;
            return;
        }
        targetAlpha = 1f;
        text.text = tooltipText;
        pos = Input.mousePosition;
        MeasureBox();
        if (uiCamera != null)
            PlaceInViewport();
        else
            PlaceOnScreen();
    }

    void MeasureBox()
    {
        Transform textTrans = text.transform;
        Vector3 offset = textTrans.localPosition;
        Vector3 textScale = textTrans.localScale;
        Vector2 printed = text.printedSize;
        size = new Vector3(printed.x * textScale.x, printed.y * textScale.y, 0f);
        if (background == null)
            return;
        Vector4 border = background.border;
        size.x += border.x + border.z + (offset.x - border.x) * 2f;
        size.y += border.y + border.w + (-offset.y - border.y) * 2f;
        background.width = Mathf.RoundToInt(size.x);
        background.height = Mathf.RoundToInt(size.y);
    }

    // The box extends right and down from the point, kept on screen.
    void PlaceInViewport()
    {
        pos.x = Mathf.Clamp01(pos.x / Screen.width);
        pos.y = Mathf.Clamp01(pos.y / Screen.height);
        // A tooltip at the root of its scene has no parent scale: it counts as 1.
        float parentScale = trans.parent != null ? trans.parent.lossyScale.y : 1f;
        float activeSize = uiCamera.orthographicSize / parentScale;
        float ratio = (Screen.height * 0.5f) / activeSize;
        Vector2 extent = new Vector2(ratio * size.x / Screen.width, ratio * size.y / Screen.height);
        pos.x = Mathf.Min(pos.x, 1f - extent.x);
        pos.y = Mathf.Max(pos.y, extent.y);
        trans.position = uiCamera.ViewportToWorldPoint(pos);
        pos = trans.localPosition;
        pos.x = Mathf.Round(pos.x);
        pos.y = Mathf.Round(pos.y);
        trans.localPosition = pos;
    }

    // Screen pixels centred on the middle; the transitions move the transform there.
    void PlaceOnScreen()
    {
        if (pos.x + size.x > Screen.width)
            pos.x = Screen.width - size.x;
        if (pos.y - size.y < 0f)
            pos.y = size.y;
        pos.x -= Screen.width * 0.5f;
        pos.y -= Screen.height * 0.5f;
    }
}
