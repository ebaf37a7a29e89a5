using System.Collections.Generic;
using VuzerAroved;

// Lays its children out in fixed-size cells, line after line, optionally sorted, the block
// aligned to a pivot. It lays out once at start and again when asked (repositionNow,
// Reposition), and switches itself off in between.
public class UIGrid : UIWidgetContainer
{
    // OnReposition and Sorting are declared again on UITable: callers name each class's own
    // nested types, and the sorting is stored as a number in each class's data.
    public delegate void OnReposition();

    public enum Arrangement
    {
        Horizontal = 0,
        Vertical = 1,
    }

    public enum Sorting
    {
        None = 0,
        ByName = 1,
        Horizontal = 2,
        Vertical = 3,
        Custom = 4,
    }

    public Arrangement arrangement = Arrangement.Horizontal;
    public Sorting sorting = Sorting.None;
    public UIWidget.Pivot pivot = UIWidget.Pivot.TopLeft;
    public int lineLength = 0;
    public float cellWidth = 200f;
    public float cellHeight = 200f;
    public bool animateMoves = false;
    public bool skipInactive = true;
    public bool constrainToPanel = false;
    public OnReposition onReposition;
    public System.Comparison<Transform> customComparison;

    [SerializeField] bool legacySorted = false;

    protected bool repositionPending = false;
    protected UIPanel cachedPanel;
    protected bool initDone = false;

    public bool repositionNow
    {
        set
        {
            if (value)
            {
                repositionPending = true;
                enabled = true;
            }
        }
    }

    public List<Transform> GetChildList()
    {
        Transform myTrans = transform;
        List<Transform> list = new List<Transform>();
        for (int i = 0; i < myTrans.childCount; ++i)
        {
            Transform t = myTrans.GetChild(i);
            if (!skipInactive || (t != null && t.gameObject.activeSelf))
                list.Add(t);
        }
        SortList(list);
        return list;
    }

    void SortList(List<Transform> list)
    {
        if (sorting == Sorting.None)
            return;
        if (sorting == Sorting.ByName)
            list.Sort(SortByName);
        else if (sorting == Sorting.Horizontal)
            list.Sort(SortHorizontal);
        else if (sorting == Sorting.Vertical)
            list.Sort(SortVertical);
        else if (customComparison != null)
            list.Sort(customComparison);
        else
            Sort(list);
    }

    public Transform GetChild(int index)
    {
        List<Transform> list = GetChildList();
        return (index >= 0 && index < list.Count) ? list[index] : null;
    }

    public int GetIndex(Transform trans)
    {
        return GetChildList().IndexOf(trans);
    }

    public void AddChild(Transform trans)
    {
        if (trans == null)
            return;
        trans.parent = transform;
        ResetPosition(GetChildList());
    }

    // The child keeps its parent; only the others close up.
    public bool RemoveChild(Transform t)
    {
        List<Transform> list = GetChildList();
        if (!list.Remove(t))
            return false;
        ResetPosition(list);
        return true;
    }

    protected virtual void Init()
    {
        initDone = true;
        cachedPanel = WidgetTools.FindInParents<UIPanel>(gameObject);
    }

    // The first layout never animates.
    protected virtual void Start()
    {
        if (!initDone)
            Init();
        bool smooth = animateMoves;
        animateMoves = false;
        Reposition();
        animateMoves = smooth;
        enabled = false;
    }

    protected virtual void Update()
    {
        if (repositionPending)
            Reposition();
        enabled = false;
    }

    public static int SortByName(Transform a, Transform b) { return string.Compare(a.name, b.name); }
    public static int SortHorizontal(Transform a, Transform b) { return a.localPosition.x.CompareTo(b.localPosition.x); }
    public static int SortVertical(Transform a, Transform b) { return b.localPosition.y.CompareTo(a.localPosition.y); }

    protected virtual void Sort(List<Transform> list) { }

    // Before Start a layout during play only waits for it.
    public virtual void Reposition()
    {
        if (Application.isPlaying && !initDone && WidgetTools.GetActive(this))
        {
            repositionPending = true;
            return;
        }
        if (legacySorted)
        {
            legacySorted = false;
            if (sorting == Sorting.None)
                sorting = Sorting.ByName;
        }
        if (!initDone)
            Init();
        ResetPosition(GetChildList());
        if (constrainToPanel)
            ConstrainWithinPanel();
        if (onReposition != null)
            onReposition();
    }

    public void ConstrainWithinPanel()
    {
        if (cachedPanel != null)
            cachedPanel.ConstrainTargetToBounds(transform, true);
    }

    // x counts along the line in both arrangements.
    protected virtual void ResetPosition(List<Transform> list)
    {
        repositionPending = false;
        int x = 0, y = 0, maxX = 0, maxY = 0;
        for (int i = 0, imax = list.Count; i < imax; ++i)
        {
            Transform t = list[i];
            float z = t.localPosition.z;
            Vector3 pos = (arrangement == Arrangement.Horizontal)
                ? new Vector3(cellWidth * x, -cellHeight * y, z)
                : new Vector3(cellWidth * y, -cellHeight * x, z);
            MoveChild(t, pos);
            maxX = Mathf.Max(maxX, x);
            maxY = Mathf.Max(maxY, y);
            if (++x >= lineLength && lineLength > 0)
            {
                x = 0;
                ++y;
            }
        }
        if (pivot != UIWidget.Pivot.TopLeft)
            ShiftToPivot(maxX, maxY);
    }

    void MoveChild(Transform t, Vector3 pos)
    {
        if (animateMoves && Application.isPlaying)
        {
            SpringPosition sp = SpringPosition.Begin(t.gameObject, pos, 15f);
            sp.updateScrollView = true;
            sp.ignoreTimeScale = true;
        }
        else
        {
            t.localPosition = pos;
        }
    }

    // Every child moves, also those left out of the layout; a spring's target moves instead.
    void ShiftToPivot(int maxX, int maxY)
    {
        Vector2 po = WidgetMath.GetPivotOffset(pivot);
        float fx, fy;
        if (arrangement == Arrangement.Horizontal)
        {
            fx = Mathf.Lerp(0f, maxX * cellWidth, po.x);
            fy = Mathf.Lerp(-maxY * cellHeight, 0f, po.y);
        }
        else
        {
            fx = Mathf.Lerp(0f, maxY * cellWidth, po.x);
            fy = Mathf.Lerp(-maxX * cellHeight, 0f, po.y);
        }
        Transform myTrans = transform;
        for (int i = 0; i < myTrans.childCount; ++i)
        {
            Transform t = myTrans.GetChild(i);
            SpringPosition sp = t.GetComponent<SpringPosition>();
            if (sp != null)
            {
                sp.target.x -= fx;
                sp.target.y -= fy;
            }
            else
            {
                Vector3 pos = t.localPosition;
                pos.x -= fx;
                pos.y -= fy;
                t.localPosition = pos;
            }
        }
    }
}
