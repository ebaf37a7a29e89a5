using VuzerAroved;

// Moves the selection between controls on arrow keys and Tab: to an assigned neighbour, or to
// the best-placed other navigable control in that direction (within 45 degrees, the distance
// off the axis counting double). Main thread only; list is shared without a lock.
public class UIKeyNavigation : RezuZarozuzer
{
    public enum Constraint
    {
        None = 0,
        Vertical = 1,
        Horizontal = 2,
        Explicit = 3,
    }

    // cos 45 degrees: candidates further off the direction are not considered.
    const float DirectionCosine = 0.707f;

    public static BetterList<UIKeyNavigation> list = new BetterList<UIKeyNavigation>();

    public Constraint constraint = Constraint.None;
    public GameObject onUp;
    public GameObject onDown;
    public GameObject onLeft;
    public GameObject onRight;
    public GameObject onClick;
    public bool startsSelected = false;

    protected virtual void OnEnable()
    {
        list.Add(this);
        if (startsSelected && (UICamera.selectedObject == null || !WidgetTools.GetActive(UICamera.selectedObject)))
        {
            UICamera.currentScheme = UICamera.ControlScheme.Controller;
            UICamera.selectedObject = gameObject;
        }
    }

    protected virtual void OnDisable()
    {
        list.Remove(this);
    }

    public GameObject GetLeft()
    {
        if (WidgetTools.GetActive(onLeft))
            return onLeft;
        if (constraint == Constraint.Vertical || constraint == Constraint.Explicit)
            return null;
        return Get(Vector3.left, true);
    }

    public GameObject GetRight()
    {
        if (WidgetTools.GetActive(onRight))
            return onRight;
        if (constraint == Constraint.Vertical || constraint == Constraint.Explicit)
            return null;
        return Get(Vector3.right, true);
    }

    public GameObject GetUp()
    {
        if (WidgetTools.GetActive(onUp))
            return onUp;
        if (constraint == Constraint.Horizontal || constraint == Constraint.Explicit)
            return null;
        return Get(Vector3.up, false);
    }

    public GameObject GetDown()
    {
        if (WidgetTools.GetActive(onDown))
            return onDown;
        if (constraint == Constraint.Horizontal || constraint == Constraint.Explicit)
            return null;
        return Get(Vector3.down, false);
    }

    // On equal distances the candidate enabled later wins.
    GameObject Get(Vector3 myDir, bool horizontal)
    {
        Transform t = transform;
        myDir = t.TransformDirection(myDir);
        Vector3 myCenter = GetCenter(gameObject);
        GameObject go = null;
        float min = float.MaxValue;
        for (int i = 0; i < list.size; ++i)
        {
            UIKeyNavigation nav = list[i];
            if (nav == this || IsDisabledButton(nav))
                continue;
            Vector3 dir = GetCenter(nav.gameObject) - myCenter;
            if (Vector3.Dot(myDir, dir.normalized) < DirectionCosine)
                continue;
            dir = t.InverseTransformDirection(dir);
            if (horizontal)
                dir.y *= 2f;
            else
                dir.x *= 2f;
            float mag = dir.sqrMagnitude;
            if (mag > min)
                continue;
            go = nav.gameObject;
            min = mag;
        }
        return go;
    }

    static bool IsDisabledButton(UIKeyNavigation nav)
    {
        UIButton btn = nav.GetComponent<UIButton>();
        return btn != null && !btn.isEnabled;
    }

    protected static Vector3 GetCenter(GameObject go)
    {
        UIWidget w = go.GetComponent<UIWidget>();
        if (w == null)
            return go.transform.position;
        Vector3[] corners = w.worldCorners;
        return (corners[0] + corners[2]) * 0.5f;
    }

    protected virtual void OnKey(KeyCode key)
    {
        if (!WidgetTools.GetActive(this))
            return;
        GameObject go = null;
        switch ((int)key)
        {
            case Tab: go = ShiftHeld ? FirstOf(GetLeft(), GetUp(), GetDown(), GetRight()) : FirstOf(GetRight(), GetDown(), GetUp(), GetLeft()); break;
            case UpArrow: go = GetUp(); break;
            case DownArrow: go = GetDown(); break;
            case RightArrow: go = GetRight(); break;
            case LeftArrow: go = GetLeft(); break;
        }
        if (go != null)
            UICamera.selectedObject = go;
    }

    static bool ShiftHeld { get { return Input.GetKey((KeyCode)LeftShift) || Input.GetKey((KeyCode)RightShift); } }

    static GameObject FirstOf(params GameObject[] candidates)
    {
        for (int i = 0; i < candidates.Length; ++i)
            if (candidates[i] != null)
                return candidates[i];
        return null;
    }

    protected virtual void OnClick()
    {
        if (WidgetTools.GetActive(this) && WidgetTools.GetActive(onClick))
            UICamera.selectedObject = onClick;
    }

    const int Tab = 9;
    const int UpArrow = 273;
    const int DownArrow = 274;
    const int RightArrow = 275;
    const int LeftArrow = 276;
    const int RightShift = 303;
    const int LeftShift = 304;
}
