using System.Collections.Generic;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

// Lets a few item objects stand for a long or endless list under a horizontal or vertical
// scroll view: as the panel's window moves, an item that falls more than half the items' span
// behind is moved to the far side, named after its new index and handed to onInitializeItem
// to be filled. Items well outside the window can be switched off.
public class UIWrapContent : RezuZarozuzer
{
    public delegate void OnInitializeItem(GameObject go, int wrapIndex, int realIndex);

    public int itemSize = 100;
    public bool cullItems = true;
    public int minRealIndex = 0;
    public int maxRealIndex = 0;
    public OnInitializeItem onInitializeItem;

    protected Transform cachedTransform;
    protected UIPanel cachedPanel;
    protected UIScrollView scrollView;
    protected bool horizontal = false;
    protected bool firstWrap = true;
    protected List<Transform> childList = new List<Transform>();

    bool sizeWarned = false;

    protected virtual void Start()
    {
        SortBasedOnScrollMovement();
        WrapContent();
        if (scrollView != null)
            scrollView.GetComponent<UIPanel>().clipMovedCallback = OnMove;
        firstWrap = false;
    }

    protected virtual void OnMove(UIPanel panel)
    {
        WrapContent();
    }

    public void SortBasedOnScrollMovement()
    {
        if (!CacheScrollView())
            return;
        FillChildList();
        childList.Sort(horizontal ? (System.Comparison<Transform>)UIGrid.SortHorizontal : UIGrid.SortVertical);
        ResetChildPositions();
    }

    public void SortAlphabetically()
    {
        if (!CacheScrollView())
            return;
        FillChildList();
        childList.Sort(UIGrid.SortByName);
        ResetChildPositions();
    }

    void FillChildList()
    {
        childList.Clear();
        for (int i = 0; i < cachedTransform.childCount; ++i)
            childList.Add(cachedTransform.GetChild(i));
    }

    protected bool CacheScrollView()
    {
        cachedTransform = transform;
        cachedPanel = WidgetTools.FindInParents<UIPanel>(gameObject);
        scrollView = (cachedPanel != null) ? cachedPanel.GetComponent<UIScrollView>() : null;
        if (scrollView == null)
            return false;
        if (scrollView.movement == UIScrollView.Movement.Horizontal)
            horizontal = true;
        else if (scrollView.movement == UIScrollView.Movement.Vertical)
            horizontal = false;
        else
            return false;
        return true;
    }

    bool ScrollsOneAxis()
    {
        return scrollView != null && (scrollView.movement == UIScrollView.Movement.Horizontal ||
                                      scrollView.movement == UIScrollView.Movement.Vertical);
    }

    void ResetChildPositions()
    {
        for (int i = 0, imax = childList.Count; i < imax; ++i)
            childList[i].localPosition = horizontal ? new Vector3(i * itemSize, 0f, 0f) : new Vector3(0f, -i * itemSize, 0f);
    }

    // An item size of 0 or less cannot place anything: nothing wraps, and that is said once.
    bool SizeUsable()
    {
        if (itemSize > 0)
            return true;
        if (!sizeWarned)
        {
            sizeWarned = true;
            Debug.LogWarning(string.Format(WidgetControlsTexts.WrapItemSizeWarning, WidgetTools.GetHierarchy(gameObject), itemSize), this);
        }
        return false;
    }

    public void WrapContent()
    {
        // Only under a horizontal or vertical scroll view: elsewhere a wrap would move items along
        // an axis nobody scrolls and take the view's restriction away.
        if (cachedPanel == null || !ScrollsOneAxis() || !SizeUsable())
            return;
        float extents = itemSize * childList.Count * 0.5f;
        Vector3[] corners = cachedPanel.worldCorners;
        Vector3 c0 = cachedTransform.InverseTransformPoint(corners[0]);
        Vector3 c2 = cachedTransform.InverseTransformPoint(corners[2]);
        Vector3 center = Vector3.Lerp(c0, c2, 0.5f);
        if (horizontal)
            WrapAxis(0, extents, center.x, c0.x - itemSize, c2.x + itemSize);
        else
            WrapAxis(1, extents, center.y, c0.y - itemSize, c2.y + itemSize);
    }

    // axis 0 is x, 1 is y. Only a vertical wrap decides the scroll view's restriction.
    void WrapAxis(int axis, float extents, float center, float low, float high)
    {
        float span = extents * 2f;
        bool allWithinRange = true;
        for (int i = 0, imax = childList.Count; i < imax; ++i)
        {
            Transform t = childList[i];
            float distance = t.localPosition[axis] - center;
            if (distance < -extents)
            {
                if (!TryMove(t, i, axis, span))
                    allWithinRange = false;
            }
            else if (distance > extents)
            {
                if (!TryMove(t, i, axis, -span))
                    allWithinRange = false;
            }
            else if (firstWrap)
            {
                UpdateItem(t, i);
            }
            if (cullItems)
                CullItem(t, axis, t.localPosition[axis] - center, low, high);
        }
        if (axis == 1)
            scrollView.restrictToBounds = !allWithinRange;
    }

    bool TryMove(Transform t, int wrapIndex, int axis, float by)
    {
        Vector3 pos = t.localPosition;
        pos[axis] += by;
        int realIndex = Mathf.RoundToInt(pos[axis] / itemSize);
        if (minRealIndex != maxRealIndex && (realIndex < minRealIndex || realIndex > maxRealIndex))
            return false;
        t.localPosition = pos;
        UpdateItem(t, wrapIndex);
        t.name = realIndex.ToString(System.Globalization.CultureInfo.InvariantCulture);
        return true;
    }

    // A pressed item stays as it is while the finger is on it.
    void CullItem(Transform t, int axis, float distance, float low, float high)
    {
        distance += cachedPanel.clipOffset[axis] - cachedTransform.localPosition[axis];
        if (!UICamera.IsPressed(t.gameObject))
            WidgetTools.SetActive(t.gameObject, distance > low && distance < high, false);
    }

    void OnValidate()
    {
        if (maxRealIndex < minRealIndex)
            maxRealIndex = minRealIndex;
    }

    protected virtual void UpdateItem(Transform item, int index)
    {
        if (onInitializeItem == null)
            return;
        int realIndex = (scrollView.movement == UIScrollView.Movement.Vertical)
            ? Mathf.RoundToInt(item.localPosition.y / itemSize)
            : Mathf.RoundToInt(item.localPosition.x / itemSize);
        onInitializeItem(item.gameObject, index, realIndex);
    }
}
