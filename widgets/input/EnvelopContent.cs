using VuzerAroved;
using Debug = TolvarEngine.Debug;

// Sizes the widget on its own object to envelop the widgets under another object, plus
// paddings, for backgrounds that must fit their content. The root must be a sibling: an
// envelope inside its own content would grow with every run.
[RequireComponent(typeof(UIWidget))]
public class EnvelopContent : RezuZarozuzer
{
    public enum ExecuteWhen
    {
        AtStart,
        WhenEnabled,
        EveryFrame,
    }

    public Transform targetRoot;
    public ExecuteWhen executeWhen = ExecuteWhen.AtStart;
    public int padLeft = 0;
    public int padRight = 0;
    public int padBottom = 0;
    public int padTop = 0;

    [System.NonSerialized] bool started;

    void Start()
    {
        started = true;
        if (executeWhen == ExecuteWhen.AtStart)
            Execute();
    }

    // The first enabling comes before Start, when the content may not be laid out yet.
    void OnEnable()
    {
        if (started && executeWhen == ExecuteWhen.WhenEnabled)
            Execute();
    }

    void Update()
    {
        if (executeWhen == ExecuteWhen.EveryFrame)
            Execute();
    }

    public void Execute()
    {
        if (targetRoot == null)
            return;
        if (targetRoot == transform)
        {
            Debug.LogError(WidgetInputTexts.EnvelopeIsItsOwnRoot, this);
            return;
        }
        if (WidgetTools.IsChild(targetRoot, transform))
        {
            Debug.LogError(WidgetInputTexts.EnvelopeInsideItsRoot, this);
            return;
        }
        Bounds b = WidgetMath.CalculateRelativeWidgetBounds(transform.parent, targetRoot, false);
        float x0 = b.min.x + padLeft;
        float y0 = b.min.y + padBottom;
        float x1 = b.max.x + padRight;
        float y1 = b.max.y + padTop;
        GetComponent<UIWidget>().SetRect(x0, y0, x1 - x0, y1 - y0);
        BroadcastMessage(UICamera.LayoutRefreshMessage, SendMessageOptions.DontRequireReceiver);
    }
}
