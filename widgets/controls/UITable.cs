using System.Collections.Generic;
using VuzerAroved;

// Lays out children of different sizes in columns: each column is as wide as the union of its
// children's widget bounds and each row as tall as the union of its children's, with padding
// around every cell. Lays out at start and when asked, then switches itself off.
public class UITable : UIWidgetContainer
{
    // OnReposition and Sorting are declared again on UIGrid: callers name each class's own
    // nested types, and the sorting is stored as a number in each class's data.
    public delegate void OnReposition();

    public enum Direction
    {
        Down = 0,
        Up = 1,
    }

    public enum Sorting
    {
        None = 0,
        ByName = 1,
        Horizontal = 2,
        Vertical = 3,
        Custom = 4,
    }

    public int columns = 0;
    public Direction direction = Direction.Down;
    public Sorting sorting = Sorting.None;
    public bool skipInactive = true;
    public bool constrainToPanel = false;
    public Vector2 cellPadding = Vector2.zero;
    public OnReposition onReposition;

    protected UIPanel cachedPanel;
    protected bool initDone = false;
    protected bool repositionPending = false;
    protected List<Transform> childList = new List<Transform>();

    [SerializeField] bool legacySorted = false;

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

    // The order of the last layout; only Reposition empties the cache.
    public List<Transform> children
    {
        get
        {
            if (childList.Count == 0)
                FillChildList();
            return childList;
        }
    }

    void FillChildList()
    {
        Transform myTrans = transform;
        for (int i = 0; i < myTrans.childCount; ++i)
        {
            Transform child = myTrans.GetChild(i);
            if (child != null && child.gameObject != null && (!skipInactive || child.gameObject.activeInHierarchy))
                childList.Add(child);
        }
        if (sorting == Sorting.ByName)
            childList.Sort(UIGrid.SortByName);
        else if (sorting == Sorting.Horizontal)
            childList.Sort(UIGrid.SortHorizontal);
        else if (sorting == Sorting.Vertical)
            childList.Sort(UIGrid.SortVertical);
        else if (sorting != Sorting.None || legacySorted)
            Sort(childList);
    }

    protected virtual void Sort(List<Transform> list)
    {
        list.Sort(UIGrid.SortByName);
    }

    protected virtual void Init()
    {
        initDone = true;
        cachedPanel = WidgetTools.FindInParents<UIPanel>(gameObject);
    }

    protected virtual void Start()
    {
        Init();
        Reposition();
        enabled = false;
    }

    protected virtual void LateUpdate()
    {
        if (repositionPending)
            Reposition();
        enabled = false;
    }

    public virtual void Reposition()
    {
        if (Application.isPlaying && !initDone && WidgetTools.GetActive(this))
        {
            repositionPending = true;
            return;
        }
        if (!initDone)
            Init();
        repositionPending = false;
        childList.Clear();
        List<Transform> ch = children;
        if (ch.Count > 0)
            RepositionVariableSize(ch);
        if (constrainToPanel && cachedPanel != null)
        {
            cachedPanel.ConstrainTargetToBounds(transform, true);
            UIScrollView sv = cachedPanel.GetComponent<UIScrollView>();
            if (sv != null)
                sv.UpdateScrollbars(true);
        }
        if (onReposition != null)
            onReposition();
    }

    // Every column's and row's bounds include the origin, as the cells' do not have to.
    protected void RepositionVariableSize(List<Transform> children)
    {
        int count = children.Count;
        int perLine = (columns > 0) ? columns : count;
        int lineCount = (columns > 0) ? count / columns + 1 : 1;
        Bounds[,] cells = new Bounds[lineCount, perLine];
        Bounds[] cols = new Bounds[perLine];
        Bounds[] rows = new Bounds[lineCount];
        int x = 0, y = 0;
        for (int i = 0; i < count; ++i)
        {
            Transform t = children[i];
            Bounds b = WidgetMath.CalculateRelativeWidgetBounds(t, !skipInactive);
            Vector3 scale = t.localScale;
            b.min = Vector3.Scale(b.min, scale);
            b.max = Vector3.Scale(b.max, scale);
            cells[y, x] = b;
            cols[x].Encapsulate(b);
            rows[y].Encapsulate(b);
            if (++x >= columns && columns > 0)
            {
                x = 0;
                ++y;
            }
        }
        PlaceCells(children, cells, cols, rows);
    }

    void PlaceCells(List<Transform> children, Bounds[,] cells, Bounds[] cols, Bounds[] rows)
    {
        int x = 0, y = 0;
        float xOffset = 0f, yOffset = 0f;
        for (int i = 0, imax = children.Count; i < imax; ++i)
        {
            Transform t = children[i];
            Bounds b = cells[y, x];
            Bounds col = cols[x];
            Bounds row = rows[y];
            Vector3 pos = t.localPosition;
            pos.x = xOffset + b.extents.x - b.center.x + (b.min.x - col.min.x) + cellPadding.x;
            float rowSlack = (b.max.y - b.min.y - row.max.y + row.min.y) * 0.5f - cellPadding.y;
            if (direction == Direction.Down)
                pos.y = -yOffset - b.extents.y - b.center.y + rowSlack;
            else
                pos.y = yOffset + (b.extents.y - b.center.y) - rowSlack;
            t.localPosition = pos;
            xOffset += col.max.x - col.min.x + cellPadding.x * 2f;
            if (++x >= columns && columns > 0)
            {
                x = 0;
                ++y;
                xOffset = 0f;
                yOffset += row.size.y + cellPadding.y * 2f;
            }
        }
    }
}
