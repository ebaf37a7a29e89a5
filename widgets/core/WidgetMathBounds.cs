using VuzerAroved;

// The bounds of the widgets under a transform, in world space or another transform's space.
public static partial class WidgetMath
{
    public static Bounds CalculateAbsoluteWidgetBounds(Transform trans)
    {
        if (trans == null)
            return new Bounds(Vector3.zero, Vector3.zero);
        UIWidget[] widgets = trans.GetComponentsInChildren<UIWidget>();
        if (widgets.Length == 0)
            return new Bounds(trans.position, Vector3.zero);
        Vector3 vMin = new Vector3(float.MaxValue, float.MaxValue, float.MaxValue);
        Vector3 vMax = new Vector3(float.MinValue, float.MinValue, float.MinValue);
        for (int i = 0; i < widgets.Length; ++i)
        {
            UIWidget w = widgets[i];
            if (!w.enabled)
                continue;
            Vector3[] corners = w.worldCorners;
            for (int j = 0; j < 4; ++j)
                Widen(corners[j], ref vMin, ref vMax);
        }
        Bounds b = new Bounds(vMin, Vector3.zero);
        b.Encapsulate(vMax);
        return b;
    }

    public static Bounds CalculateRelativeWidgetBounds(Transform content)
    {
        return CalculateRelativeWidgetBounds(content, content, false);
    }

    public static Bounds CalculateRelativeWidgetBounds(Transform content, bool considerInactive)
    {
        return CalculateRelativeWidgetBounds(content, content, considerInactive);
    }

    public static Bounds CalculateRelativeWidgetBounds(Transform relativeTo, Transform content)
    {
        return CalculateRelativeWidgetBounds(relativeTo, content, false);
    }

    // A clipping panel below the content contributes its own corners and hides its widgets.
    public static Bounds CalculateRelativeWidgetBounds(Transform relativeTo, Transform content, bool considerInactive)
    {
        if (content == null || relativeTo == null)
            return new Bounds(Vector3.zero, Vector3.zero);
        bool isSet = false;
        Matrix4x4 toLocal = relativeTo.worldToLocalMatrix;
        Vector3 vMin = new Vector3(float.MaxValue, float.MaxValue, float.MaxValue);
        Vector3 vMax = new Vector3(float.MinValue, float.MinValue, float.MinValue);
        CalculateRelativeWidgetBounds(content, considerInactive, true, ref toLocal, ref vMin, ref vMax, ref isSet);
        if (!isSet)
            return new Bounds(Vector3.zero, Vector3.zero);
        Bounds b = new Bounds(vMin, Vector3.zero);
        b.Encapsulate(vMax);
        return b;
    }

    static void CalculateRelativeWidgetBounds(Transform content, bool considerInactive, bool isRoot,
                                              ref Matrix4x4 toLocal, ref Vector3 vMin, ref Vector3 vMax, ref bool isSet)
    {
        if (content == null)
            return;
        if (!considerInactive && !WidgetTools.GetActive(content.gameObject))
            return;
        UIPanel p = isRoot ? null : content.GetComponent<UIPanel>();
        if (p != null && !p.enabled)
            return;
        if (p != null && p.clipping != UIPanel.Clipping.NoClipping)
        {
            AddCorners(p.worldCorners, ref toLocal, ref vMin, ref vMax, ref isSet);
            return;
        }
        UIWidget w = content.GetComponent<UIWidget>();
        if (w != null && w.enabled)
            AddCorners(w.worldCorners, ref toLocal, ref vMin, ref vMax, ref isSet);
        for (int i = 0, imax = content.childCount; i < imax; ++i)
            CalculateRelativeWidgetBounds(content.GetChild(i), considerInactive, false, ref toLocal, ref vMin, ref vMax, ref isSet);
    }

    static void AddCorners(Vector3[] corners, ref Matrix4x4 toLocal, ref Vector3 vMin, ref Vector3 vMax, ref bool isSet)
    {
        for (int j = 0; j < 4; ++j)
            Widen(toLocal.MultiplyPoint3x4(corners[j]), ref vMin, ref vMax);
        isSet = true;
    }

    static void Widen(Vector3 v, ref Vector3 vMin, ref Vector3 vMax)
    {
        vMin = Vector3.Min(v, vMin);
        vMax = Vector3.Max(v, vMax);
    }
}
