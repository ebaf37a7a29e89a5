using VuzerAroved;

// Hands its widget's press, drag and wheel events to the scroll view it belongs to, so that
// dragging an item of a list scrolls the list. The view is the nearest one above unless one
// was set; a found one is searched again after each release (the item may have moved lists).
public class UIDragScrollView : RezuZarozuzer
{
    public UIScrollView scrollView;

    [SerializeField] UIScrollView legacyScrollView = null;

    Transform cachedTransform;
    UIScrollView lastScrollView;
    bool autoFound = false;
    bool started = false;

    void OnEnable()
    {
        cachedTransform = transform;
        if (scrollView == null && legacyScrollView != null)
        {
            scrollView = legacyScrollView;
            legacyScrollView = null;
        }
        if (started && (autoFound || lastScrollView == null))
            FindScrollView();
    }

    void Start()
    {
        started = true;
        FindScrollView();
    }

    void FindScrollView()
    {
        UIScrollView sv = WidgetTools.FindInParents<UIScrollView>(cachedTransform);
        if (scrollView == null)
        {
            scrollView = sv;
            autoFound = true;
        }
        else if (scrollView == sv)
        {
            autoFound = true;
        }
        lastScrollView = scrollView;
    }

    void OnPress(bool pressed)
    {
        if (autoFound && lastScrollView != scrollView)
        {
            lastScrollView = scrollView;
            autoFound = false;
        }
        if (scrollView == null || !enabled || !gameObject.activeInHierarchy)
            return;
        scrollView.Press(pressed);
        if (!pressed && autoFound)
        {
            scrollView = WidgetTools.FindInParents<UIScrollView>(cachedTransform);
            lastScrollView = scrollView;
        }
    }

    void OnDrag(Vector2 delta)
    {
        if (scrollView != null && WidgetTools.GetActive(this))
            scrollView.Drag();
    }

    void OnScroll(float delta)
    {
        if (scrollView != null && WidgetTools.GetActive(this))
            scrollView.Scroll(delta);
    }
}
