using VuzerAroved;

// The rectangle of what anchors and stretches are placed against: a widget's bounds, a clipped
// panel's region, the screen for an unclipped panel, the widgets under any other object, or a
// camera's pixel rectangle.
public static class UIContainerRect
{
    public enum Kind
    {
        None,
        Rectangle,
        Camera,
    }

    // Older anchors and stretches stored their container as a widget: it becomes the widget's
    // object, once.
    public static void MoveLegacyContainer(ref GameObject container, ref UIWidget widgetContainer)
    {
        if (container != null || widgetContainer == null)
            return;
        container = widgetContainer.gameObject;
        widgetContainer = null;
    }

    // Bounds are taken relative to boundsSpace's parent (or the container itself without one).
    public static Kind Find(GameObject container, Camera uiCamera, UIRoot root, Transform boundsSpace, out Rect rect)
    {
        rect = new Rect();
        UIWidget wc = (container == null) ? null : container.GetComponent<UIWidget>();
        UIPanel pc = (container == null) ? null : container.GetComponent<UIPanel>();
        if (wc != null)
        {
            Bounds b = wc.CalculateBounds(boundsSpace.parent);
            rect = new Rect(b.min.x, b.min.y, b.size.x, b.size.y);
            return Kind.Rectangle;
        }
        if (pc != null)
        {
            rect = PanelRect(pc, root);
            return Kind.Rectangle;
        }
        if (container != null)
        {
            Transform space = (boundsSpace.parent != null) ? boundsSpace.parent : container.transform;
            Bounds b = WidgetMath.CalculateRelativeWidgetBounds(space, container.transform);
            rect = new Rect(b.min.x, b.min.y, b.size.x, b.size.y);
            return Kind.Rectangle;
        }
        if (uiCamera != null)
        {
            rect = uiCamera.pixelRect;
            return Kind.Camera;
        }
        return Kind.None;
    }

    static Rect PanelRect(UIPanel pc, UIRoot root)
    {
        if (pc.clipping != UIPanel.Clipping.NoClipping)
        {
            Vector4 cr = pc.finalClipRegion;
            return new Rect(cr.x - 0.5f * cr.z, cr.y - 0.5f * cr.w, cr.z, cr.w);
        }
        float r = (root != null) ? (float)root.activeHeight / Screen.height * 0.5f : 0.5f;
        Rect rect = new Rect();
        rect.xMin = -Screen.width * r;
        rect.yMin = -Screen.height * r;
        rect.xMax = -rect.xMin;
        rect.yMax = -rect.yMin;
        return rect;
    }
}
