using VuzerAroved;

// One anchored edge of a rectangle: a target, a place between the target's two opposite
// sides (0 left or bottom, 1 right or top) and a whole-pixel offset from it.
[System.Serializable]
public class AnchorPoint
{
    public Transform target;
    public float relative = 0f;
    public int absolute = 0;

    // Resolved by UIRect.ResetAnchors.
    [System.NonSerialized] public UIRect rect;
    [System.NonSerialized] public Camera targetCam;

    public AnchorPoint() { }

    public AnchorPoint(float relative)
    {
        this.relative = relative;
    }

    public UIRect targetRect { get { return rect; } set { rect = value; } }
    public Camera targetCamera { get { return targetCam; } set { targetCam = value; } }

    public void Set(float relative, float absolute)
    {
        this.relative = relative;
        this.absolute = Mathf.FloorToInt(absolute + 0.5f);
    }

    public void Set(Transform target, float relative, float absolute)
    {
        this.target = target;
        Set(relative, absolute);
    }

    public void SetToNearest(float abs0, float abs1, float abs2)
    {
        SetToNearest(0f, 0.5f, 1f, abs0, abs1, abs2);
    }

    // Ties go to the later pair.
    public void SetToNearest(float rel0, float rel1, float rel2, float abs0, float abs1, float abs2)
    {
        float a0 = Mathf.Abs(abs0), a1 = Mathf.Abs(abs1), a2 = Mathf.Abs(abs2);
        if (a0 < a1 && a0 < a2)
            Set(rel0, abs0);
        else if (a1 < a0 && a1 < a2)
            Set(rel1, abs1);
        else
            Set(rel2, abs2);
    }

    // Re-bases the offset so that the edge stays at localPos in the parent's space.
    public void SetHorizontal(Transform parent, float localPos)
    {
        if (rect)
        {
            Vector3[] s = rect.GetSides(parent);
            float anchor = Mathf.Lerp(s[0].x, s[2].x, relative);
            absolute = Mathf.FloorToInt(localPos - anchor + 0.5f);
            return;
        }
        Vector3 pos = target.position;
        if (parent != null)
            pos = parent.InverseTransformPoint(pos);
        absolute = Mathf.FloorToInt(localPos - pos.x + 0.5f);
    }

    public void SetVertical(Transform parent, float localPos)
    {
        if (rect)
        {
            Vector3[] s = rect.GetSides(parent);
            float anchor = Mathf.Lerp(s[3].y, s[1].y, relative);
            absolute = Mathf.FloorToInt(localPos - anchor + 0.5f);
            return;
        }
        Vector3 pos = target.position;
        if (parent != null)
            pos = parent.InverseTransformPoint(pos);
        absolute = Mathf.FloorToInt(localPos - pos.y + 0.5f);
    }

    // The target's sides: a rectangle's, or a camera's view; none for a plain transform.
    public Vector3[] GetSides(Transform relativeTo)
    {
        if (target == null)
            return null;
        if (rect != null)
            return rect.GetSides(relativeTo);
        Camera cam = target.GetComponent<Camera>();
        if (cam != null)
            return WidgetTools.GetSides(cam, relativeTo);
        return null;
    }
}
