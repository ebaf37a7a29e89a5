using System.Collections;
using VuzerAroved;

// A widget the finger picks up (or a copy of it), carries under the drag root and drops into
// the container under the pointer, or back where it came from; the grid or table it leaves or
// lands in lays out again. Only the pointer that started a drag moves and releases the item.
public class UIDragDropItem : RezuZarozuzer
{
    public enum Restriction
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        PressAndHold = 3,
    }

    // The touch id while no drag is under way.
    const int NoDrag = int.MinValue;

    public Restriction restriction = Restriction.None;
    public bool cloneWhenDragged = false;
    public float pressAndHoldDelay = 1f;

    protected Transform cachedTransform;
    protected Transform originalParent;
    protected Collider itemCollider;
    protected UIButton button;
    protected UIRoot root;
    protected UIGrid grid;
    protected UITable table;
    protected int touchID = NoDrag;
    protected float pressTime = 0f;
    protected UIDragScrollView dragScrollView;

    protected virtual void Start()
    {
        cachedTransform = transform;
        itemCollider = GetComponent<Collider>();
        button = GetComponent<UIButton>();
        dragScrollView = GetComponent<UIDragScrollView>();
    }

    void OnPress(bool isPressed)
    {
        if (isPressed)
            pressTime = RealTime.time;
    }

    void OnDragStart()
    {
        if (!enabled || touchID != NoDrag || !RestrictionAllowsDrag())
            return;
        if (!cloneWhenDragged)
        {
            OnDragDropStart();
            return;
        }
        GameObject clone = WidgetTools.AddChild(cachedTransform.parent.gameObject, gameObject);
        clone.transform.localPosition = cachedTransform.localPosition;
        clone.transform.localRotation = cachedTransform.localRotation;
        clone.transform.localScale = cachedTransform.localScale;
        UIButtonColor bc = clone.GetComponent<UIButtonColor>();
        if (bc != null)
            bc.defaultColor = GetComponent<UIButtonColor>().defaultColor;
        UICamera.currentTouch.dragged = clone;
        UIDragDropItem item = clone.GetComponent<UIDragDropItem>();
        item.Start();
        item.OnDragDropStart();
    }

    // A swipe the restriction refuses is left to whatever lies under the item (a scroll view).
    bool RestrictionAllowsDrag()
    {
        Vector2 delta = UICamera.currentTouch.totalDelta;
        switch (restriction)
        {
            case Restriction.Horizontal: return Mathf.Abs(delta.x) >= Mathf.Abs(delta.y);
            case Restriction.Vertical: return Mathf.Abs(delta.y) >= Mathf.Abs(delta.x);
            case Restriction.PressAndHold: return RealTime.time >= pressTime + pressAndHoldDelay;
            default: return true;
        }
    }

    void OnDrag(Vector2 delta)
    {
        if (!enabled || touchID != UICamera.currentTouchID)
            return;
        float adjustment = (root != null) ? root.pixelSizeAdjustment : 1f;
        OnDragDropMove(new Vector3(delta.x, delta.y, 0f) * adjustment);
    }

    void OnDragEnd()
    {
        if (!enabled || touchID != UICamera.currentTouchID)
            return;
        OnDragDropRelease(UICamera.hoveredObject);
    }

    protected virtual void OnDragDropStart()
    {
        if (dragScrollView != null)
            dragScrollView.enabled = false;
        SetCatching(false);
        touchID = UICamera.currentTouchID;
        originalParent = cachedTransform.parent;
        root = WidgetTools.FindInParents<UIRoot>(originalParent);
        grid = WidgetTools.FindInParents<UIGrid>(originalParent);
        table = WidgetTools.FindInParents<UITable>(originalParent);
        if (UIDragDropRoot.root != null)
            cachedTransform.parent = UIDragDropRoot.root;
        Vector3 pos = cachedTransform.localPosition;
        pos.z = 0f;
        cachedTransform.localPosition = pos;
        StopMotion();
        WidgetTools.MarkParentAsChanged(gameObject);
        Relayout();
    }

    void StopMotion()
    {
        TweenPosition tp = GetComponent<TweenPosition>();
        if (tp != null)
            tp.enabled = false;
        SpringPosition sp = GetComponent<SpringPosition>();
        if (sp != null)
            sp.enabled = false;
    }

    // The button when there is one, else the collider.
    void SetCatching(bool on)
    {
        if (button != null)
            button.isEnabled = on;
        else if (itemCollider != null)
            itemCollider.enabled = on;
    }

    void Relayout()
    {
        if (table != null)
            table.repositionNow = true;
        if (grid != null)
            grid.repositionNow = true;
    }

    protected virtual void OnDragDropMove(Vector3 delta)
    {
        cachedTransform.localPosition += delta;
    }

    // A copy only goes away; the item itself settles under the container found on the surface
    // or its parents, else back under the parent it came from.
    protected virtual void OnDragDropRelease(GameObject surface)
    {
        if (cloneWhenDragged)
        {
            WidgetTools.Destroy(gameObject);
            return;
        }
        touchID = NoDrag;
        SetCatching(true);
        UIDragDropContainer container = (surface != null) ? WidgetTools.FindInParents<UIDragDropContainer>(surface) : null;
        if (container != null)
        {
            cachedTransform.parent = (container.dropParent != null) ? container.dropParent : container.transform;
            Vector3 pos = cachedTransform.localPosition;
            pos.z = 0f;
            cachedTransform.localPosition = pos;
        }
        else
        {
            cachedTransform.parent = originalParent;
        }
        originalParent = cachedTransform.parent;
        grid = WidgetTools.FindInParents<UIGrid>(originalParent);
        table = WidgetTools.FindInParents<UITable>(originalParent);
        if (dragScrollView != null)
            StartCoroutine(EnableDragScrollView());
        WidgetTools.MarkParentAsChanged(gameObject);
        Relayout();
    }

    // One frame later, so that the release does not also scroll the list.
    protected IEnumerator EnableDragScrollView()
    {
        yield return new WaitForEndOfFrame();
        if (dragScrollView != null)
            dragScrollView.enabled = true;
    }
}
