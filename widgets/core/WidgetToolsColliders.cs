using VuzerAroved;

// Trigger box colliders fitted to widgets, 3D or 2D after the event camera of the layer.
public static partial class WidgetTools
{
    public static void AddWidgetCollider(GameObject go)
    {
        AddWidgetCollider(go, false);
    }

    // Another kind of 3D collider already there is left alone.
    public static void AddWidgetCollider(GameObject go, bool considerInactive)
    {
        if (go == null)
            return;
        Collider col = go.GetComponent<Collider>();
        if (col != null)
        {
            BoxCollider box = col as BoxCollider;
            if (box != null)
                UpdateWidgetCollider(box, considerInactive);
            return;
        }
        BoxCollider2D box2d = go.GetComponent<BoxCollider2D>();
        if (box2d != null)
        {
            UpdateWidgetCollider(box2d, considerInactive);
            return;
        }
        UICamera ui = UICamera.FindCameraForLayer(go.layer);
        if (ui != null && (ui.eventType == UICamera.EventType.World2D || ui.eventType == UICamera.EventType.UI2D))
        {
            box2d = go.AddComponent<BoxCollider2D>();
            box2d.isTrigger = true;
            MarkAutoResize(go);
            UpdateWidgetCollider(box2d, considerInactive);
            return;
        }
        BoxCollider added = go.AddComponent<BoxCollider>();
        added.isTrigger = true;
        MarkAutoResize(go);
        UpdateWidgetCollider(added, considerInactive);
    }

    static void MarkAutoResize(GameObject go)
    {
        UIWidget widget = go.GetComponent<UIWidget>();
        if (widget != null)
            widget.autoResizeCollider = true;
    }

    public static void UpdateWidgetCollider(GameObject go)
    {
        UpdateWidgetCollider(go, false);
    }

    public static void UpdateWidgetCollider(GameObject go, bool considerInactive)
    {
        if (go == null)
            return;
        BoxCollider bc = go.GetComponent<BoxCollider>();
        if (bc != null)
        {
            UpdateWidgetCollider(bc, considerInactive);
            return;
        }
        BoxCollider2D box2d = go.GetComponent<BoxCollider2D>();
        if (box2d != null)
            UpdateWidgetCollider(box2d, considerInactive);
    }

    // A 3D box covers only the drawn part of a widget with a partial draw region; flat (z 0).
    public static void UpdateWidgetCollider(BoxCollider box, bool considerInactive)
    {
        if (box == null)
            return;
        GameObject go = box.gameObject;
        UIWidget w = go.GetComponent<UIWidget>();
        if (w != null)
        {
            Vector4 dr = w.drawRegion;
            if (dr.x != 0f || dr.y != 0f || dr.z != 1f || dr.w != 1f)
            {
                Vector4 region = w.drawingDimensions;
                box.center = new Vector3((region.x + region.z) * 0.5f, (region.y + region.w) * 0.5f);
                box.size = new Vector3(region.z - region.x, region.w - region.y);
                return;
            }
            Vector3[] corners = w.localCorners;
            box.center = Vector3.Lerp(corners[0], corners[2], 0.5f);
            box.size = corners[2] - corners[0];
            return;
        }
        Bounds b = WidgetMath.CalculateRelativeWidgetBounds(go.transform, go.transform, considerInactive);
        box.center = b.center;
        box.size = new Vector3(b.size.x, b.size.y, 0f);
    }

    // A 2D box always covers the whole widget.
    public static void UpdateWidgetCollider(BoxCollider2D box, bool considerInactive)
    {
        if (box == null)
            return;
        GameObject go = box.gameObject;
        UIWidget w = go.GetComponent<UIWidget>();
        if (w != null)
        {
            Vector3[] corners = w.localCorners;
            box.offset = Vector3.Lerp(corners[0], corners[2], 0.5f);
            box.size = corners[2] - corners[0];
            return;
        }
        Bounds b = WidgetMath.CalculateRelativeWidgetBounds(go.transform, go.transform, considerInactive);
        box.offset = b.center;
        box.size = new Vector2(b.size.x, b.size.y);
    }

    // With the flag, widgets on other objects that carry colliders do not count.
    public static int CalculateNextDepth(GameObject go, bool ignoreChildrenWithColliders)
    {
        if (!ignoreChildrenWithColliders)
            return CalculateNextDepth(go);
        int depth = -1;
        UIWidget[] widgets = go.GetComponentsInChildren<UIWidget>();
        for (int i = 0, imax = widgets.Length; i < imax; ++i)
        {
            UIWidget w = widgets[i];
            if (w.cachedGameObject != go && (w.GetComponent<Collider>() != null || w.GetComponent<Collider2D>() != null))
                continue;
            depth = Mathf.Max(depth, w.depth);
        }
        return depth + 1;
    }
}
