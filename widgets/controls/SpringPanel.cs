using VuzerAroved;

// Springs a scroll view's content (and the panel's clip offset with it, so the window stays
// put) towards a local position, on unscaled time. It stays on its object once added; Begin
// re-targets and enables it, reaching the target disables it.
public class SpringPanel : RezuZarozuzer
{
    public delegate void OnFinished();

    // Closer than this (0.1 units) the spring snaps to its target.
    const float SnapDistanceSquared = 0.01f;

    public static SpringPanel current;

    public Vector3 target = Vector3.zero;
    public float strength = 10f;
    public OnFinished onFinished;

    UIPanel cachedPanel;
    Transform cachedTransform;
    UIScrollView scrollView;

    void Start()
    {
        cachedPanel = GetComponent<UIPanel>();
        cachedTransform = transform;
        scrollView = GetComponent<UIScrollView>();
    }

    void Update()
    {
        AdvanceTowardsPosition();
    }

    protected virtual void AdvanceTowardsPosition()
    {
        if (cachedTransform == null)
            Start();
        float dt = Time.unscaledDeltaTime;
        bool done = false;
        Vector3 before = cachedTransform.localPosition;
        Vector3 after = WidgetMath.SpringLerp(before, target, strength, dt);
        if ((after - target).sqrMagnitude < SnapDistanceSquared)
        {
            after = target;
            enabled = false;
            done = true;
        }
        cachedTransform.localPosition = after;
        Vector3 moved = after - before;
        if (cachedPanel != null)
        {
            Vector2 co = cachedPanel.clipOffset;
            co.x -= moved.x;
            co.y -= moved.y;
            cachedPanel.clipOffset = co;
        }
        if (scrollView != null)
            scrollView.UpdateScrollbars(false);
        if (done && onFinished != null)
            ReportFinished();
    }

    // current is cleared even when a handler throws, or every later spring's report would be
    // taken for a nested one.
    void ReportFinished()
    {
        current = this;
        try
        {
            onFinished();
        }
        finally
        {
            current = null;
        }
    }

    public static SpringPanel Begin(GameObject go, Vector3 pos, float strength)
    {
        SpringPanel sp = go.GetComponent<SpringPanel>();
        if (sp == null)
            sp = go.AddComponent<SpringPanel>();
        sp.target = pos;
        sp.strength = strength;
        sp.onFinished = null;
        sp.enabled = true;
        return sp;
    }
}
