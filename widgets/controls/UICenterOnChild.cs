using VuzerAroved;
using Debug = TolvarEngine.Debug;

// Makes a scroll view settle on the child nearest the centre of its window whenever a drag
// of the view or of its bars ends, looking ahead along the flick's momentum. A swipe longer
// than pageThreshold moves on to the neighbour even when the centred child stays nearest.
public class UICenterOnChild : RezuZarozuzer
{
    public delegate void OnCenterCallback(GameObject centeredObject);

    // The look-ahead: where two seconds of the momentum's damped travel would take the content.
    const float LookAheadStrength = 9f;
    const float LookAheadSeconds = 2f;
    const float LookAheadScale = 0.05f;

    public float springStrength = 8f;
    public float pageThreshold = 0f;
    public SpringPanel.OnFinished onFinished;
    public OnCenterCallback onCenter;

    UIScrollView scrollView;
    GameObject centered;

    public GameObject centeredObject { get { return centered; } }

    void OnEnable()
    {
        Recenter();
        if (scrollView != null)
            scrollView.onDragEnd = OnDragFinished;
    }

    void OnDisable()
    {
        if (scrollView != null)
            scrollView.onDragEnd -= OnDragFinished;
    }

    void OnValidate()
    {
        pageThreshold = Mathf.Abs(pageThreshold);
    }

    void OnDragFinished()
    {
        if (enabled)
            Recenter();
    }

    public void Recenter()
    {
        if (scrollView == null && !FindScrollView())
            return;
        Transform trans = transform;
        if (scrollView.panel == null || trans.childCount == 0)
            return;
        Vector3 panelCenter = PanelCenter();
        Vector3 velocity = scrollView.currentMomentum * scrollView.momentumStrength;
        Vector3 offset = WidgetMath.SpringDampen(ref velocity, LookAheadStrength, LookAheadSeconds);
        Vector3 pickingPoint = panelCenter - offset * LookAheadScale;
        scrollView.currentMomentum = Vector3.zero;
        int index = ClosestChild(trans, pickingPoint);
        Transform chosen = (index < 0) ? null : trans.GetChild(index);
        if (chosen != null)
            chosen = Paged(trans, index, chosen);
        CenterOn(chosen, panelCenter);
    }

    // Without a scroll view above there is nothing to centre: the component says so and stops.
    bool FindScrollView()
    {
        scrollView = WidgetTools.FindInParents<UIScrollView>(gameObject);
        if (scrollView == null)
        {
            Debug.LogWarning(string.Format(WidgetControlsTexts.CenterWithoutScrollViewWarning, GetType(), typeof(UIScrollView)), this);
            enabled = false;
            return false;
        }
        scrollView.onDragEnd = OnDragFinished;
        if (scrollView.horizontalBar != null)
            scrollView.horizontalBar.onDragFinished = OnDragFinished;
        if (scrollView.verticalBar != null)
            scrollView.verticalBar.onDragFinished = OnDragFinished;
        return true;
    }

    Vector3 PanelCenter()
    {
        Vector3[] corners = scrollView.panel.worldCorners;
        return (corners[2] + corners[0]) * 0.5f;
    }

    // Inactive children are never chosen but keep their sibling index; -1 when none is active.
    static int ClosestChild(Transform trans, Vector3 point)
    {
        float best = float.MaxValue;
        int index = -1;
        for (int i = 0, imax = trans.childCount; i < imax; ++i)
        {
            Transform t = trans.GetChild(i);
            if (!t.gameObject.activeInHierarchy)
                continue;
            float sqr = Vector3.SqrMagnitude(t.position - point);
            if (sqr < best)
            {
                best = sqr;
                index = i;
            }
        }
        return index;
    }

    // A swipe to the right pages back, one to the left forward, while the centred child stays.
    Transform Paged(Transform trans, int index, Transform closest)
    {
        UICamera.MouseOrTouch touch = UICamera.currentTouch;
        if (pageThreshold <= 0f || touch == null || centered != closest.gameObject)
            return closest;
        Vector2 totalDelta = touch.totalDelta;
        float swipe;
        if (scrollView.movement == UIScrollView.Movement.Horizontal)
            swipe = totalDelta.x;
        else if (scrollView.movement == UIScrollView.Movement.Vertical)
            swipe = totalDelta.y;
        else
            swipe = totalDelta.magnitude;
        if (swipe > pageThreshold && index > 0)
            return trans.GetChild(index - 1);
        if (swipe < -pageThreshold && index < trans.childCount - 1)
            return trans.GetChild(index + 1);
        return closest;
    }

    public void CenterOn(Transform target)
    {
        if (scrollView != null && scrollView.panel != null)
            CenterOn(target, PanelCenter());
    }

    public void CenterOn(Transform target, Vector3 panelCenter)
    {
        UIPanel panel = (scrollView != null) ? scrollView.panel : null;
        if (target != null && panel != null)
        {
            centered = target.gameObject;
            Transform panelTrans = panel.cachedTransform;
            Vector3 offset = panelTrans.InverseTransformPoint(target.position) - panelTrans.InverseTransformPoint(panelCenter);
            if (!scrollView.canMoveHorizontally) offset.x = 0f;
            if (!scrollView.canMoveVertically) offset.y = 0f;
            offset.z = 0f;
            SpringPanel.Begin(panel.cachedGameObject, panelTrans.localPosition - offset, springStrength).onFinished = onFinished;
        }
        else
        {
            centered = null;
        }
        if (onCenter != null)
            onCenter(centered);
    }
}
