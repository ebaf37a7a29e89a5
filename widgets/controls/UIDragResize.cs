using VuzerAroved;

// Resizes a widget by dragging a handle, the edge or corner opposite the handle's pivot held
// in place. Every step resizes from the size at the drag's start, so steps never add up
// rounding.
public class UIDragResize : RezuZarozuzer
{
    public UIWidget target;
    public UIWidget.Pivot pivot = UIWidget.Pivot.BottomRight;
    public int minWidth = 100;
    public int minHeight = 100;
    public int maxWidth = 100000;
    public int maxHeight = 100000;

    Plane dragPlane;
    Vector3 rayPos;
    Vector3 localPos;
    int startWidth;
    int startHeight;
    bool dragging = false;

    void OnDragStart()
    {
        if (target == null)
            return;
        Vector3[] corners = target.worldCorners;
        dragPlane = new Plane(corners[0], corners[1], corners[3]);
        Ray ray = UICamera.currentRay;
        float dist;
        if (!dragPlane.Raycast(ray, out dist))
            return;
        rayPos = ray.GetPoint(dist);
        localPos = target.cachedTransform.localPosition;
        startWidth = target.width;
        startHeight = target.height;
        dragging = true;
    }

    void OnDrag(Vector2 delta)
    {
        if (!dragging || target == null)
            return;
        Ray ray = UICamera.currentRay;
        float dist;
        if (!dragPlane.Raycast(ray, out dist))
            return;
        Transform t = target.cachedTransform;
        t.localPosition = localPos;
        target.width = startWidth;
        target.height = startHeight;
        t.position += ray.GetPoint(dist) - rayPos;
        Vector3 change = Quaternion.Inverse(t.localRotation) * (t.localPosition - localPos);
        t.localPosition = localPos;
        WidgetMath.ResizeWidget(target, pivot, change.x, change.y, minWidth, minHeight, maxWidth, maxHeight);
    }

    void OnDragEnd()
    {
        dragging = false;
    }
}
