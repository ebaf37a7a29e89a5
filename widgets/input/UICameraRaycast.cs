using VuzerAroved;

// Finding the object under a screen point: every event camera in list order, the highest
// first, so an overlay camera's widgets shadow those beneath. The 3D event types cast a physics
// ray; on the flat ones the point is taken on the camera plane and 2D colliders are asked. The result is `hoveredObject`; on
// failure it is left as it was and the caller decides what stands for no object.
public partial class UICamera
{
    static BetterList<DepthEntry> mHits = new BetterList<DepthEntry>();
    static Plane m2DPlane = new Plane(Vector3.back, 0f);
    // Highest depth first; the list's stable sort keeps the engine's order of equal depths.
    static BetterList<DepthEntry>.CompareFunc mDeepestFirst = (r1, r2) => r2.depth.CompareTo(r1.depth);

    public static bool Raycast(Vector3 inPos)
    {
        for (int i = 0; i < list.size; ++i)
        {
            UICamera cam = list.buffer[i];
            if (!cam.enabled || !WidgetTools.GetActive(cam.gameObject))
                continue;
            currentCamera = cam.cachedCamera;
            Vector3 pos = currentCamera.ScreenToViewportPoint(inPos);
            if (float.IsNaN(pos.x) || float.IsNaN(pos.y))
                continue;
            if (pos.x < 0f || pos.x > 1f || pos.y < 0f || pos.y > 1f)
                continue;
            Ray ray = currentCamera.ScreenPointToRay(inPos);
            int mask = currentCamera.cullingMask & (int)cam.eventReceiverMask;
            float dist = (cam.rangeDistance > 0f) ? cam.rangeDistance : currentCamera.farClipPlane - currentCamera.nearClipPlane;
            if (cam.eventType == EventType.World3D && RaycastWorld3D(ray, dist, mask))
                return true;
            if (cam.eventType == EventType.UI3D && RaycastUI3D(ray, dist, mask))
                return true;
            if (cam.eventType == EventType.World2D && RaycastWorld2D(ray, mask))
                return true;
            if (cam.eventType == EventType.UI2D && RaycastUI2D(ray, mask))
                return true;
        }
        return false;
    }

    // Through a local record: the physics query writes its out argument on a miss too.
    static bool RaycastWorld3D(Ray ray, float dist, int mask)
    {
        RaycastHit hit;
        if (!Physics.Raycast(ray, out hit, dist, mask))
            return false;
        lastHit = hit;
        lastWorldPosition = hit.point;
        hoveredObject = hit.collider.gameObject;
        return true;
    }

    // All hits along the ray, filtered as on the flat path, the deepest visible one winning;
    // a single hit needs no depth.
    static bool RaycastUI3D(Ray ray, float dist, int mask)
    {
        RaycastHit[] hits = Physics.RaycastAll(ray, dist, mask);
        if (hits.Length > 1)
            return PickDeepest3D(hits);
        if (hits.Length == 1)
        {
            GameObject go = hits[0].collider.gameObject;
            if (!Accepts(go, hits[0].point) || !IsVisible(hits[0].point, go))
                return false;
            lastHit = hits[0];
            lastWorldPosition = hits[0].point;
            hoveredObject = go;
            return true;
        }
        return false;
    }

    static bool PickDeepest3D(RaycastHit[] hits)
    {
        for (int b = 0; b < hits.Length; ++b)
            AddEntry(hits[b].collider.gameObject, hits[b].point, hits[b]);
        return PickVisibleEntry(true);
    }

    // A hit that passes the filters and has a depth joins the candidates.
    static void AddEntry(GameObject go, Vector3 point, RaycastHit hit)
    {
        if (!Accepts(go, point))
            return;
        int depth = WidgetTools.CalculateRaycastDepth(go);
        if (depth == int.MaxValue)
            return;
        DepthEntry entry = new DepthEntry();
        entry.depth = depth;
        entry.hit = hit;
        entry.point = point;
        entry.go = go;
        mHits.Add(entry);
    }

    // The first entry inside all its clipping panels wins; the flat path leaves the 3D hit alone.
    static bool PickVisibleEntry(bool with3DHit)
    {
        mHits.Sort(mDeepestFirst);
        for (int b = 0; b < mHits.size; ++b)
        {
            if (IsVisible(ref mHits.buffer[b]))
            {
                if (with3DHit)
                    lastHit = mHits.buffer[b].hit;
                hoveredObject = mHits.buffer[b].go;
                lastWorldPosition = mHits.buffer[b].point;
                mHits.Clear();
                return true;
            }
        }
        mHits.Clear();
        return false;
    }

    static bool RaycastWorld2D(Ray ray, int mask)
    {
        float dist;
        if (!m2DPlane.Raycast(ray, out dist))
            return false;
        Vector3 point = ray.GetPoint(dist);
        Collider2D c2d = Physics2D.OverlapPoint(point, mask);
        if (c2d == null)
            return false;
        lastWorldPosition = point;
        hoveredObject = c2d.gameObject;
        return true;
    }

    // All overlapping colliders, filtered by widget visibility, hit checks and alpha, ordered by
    // raycast depth, highest first; the first inside all its clipping panels wins.
    static bool RaycastUI2D(Ray ray, int mask)
    {
        float dist;
        if (!m2DPlane.Raycast(ray, out dist))
            return false;
        lastWorldPosition = ray.GetPoint(dist);
        Collider2D[] hits = Physics2D.OverlapPointAll(lastWorldPosition, mask);
        if (hits.Length > 1)
            return PickDeepest(hits);
        if (hits.Length == 1)
        {
            GameObject go = hits[0].gameObject;
            if (!Accepts(go, lastWorldPosition) || !IsVisible(lastWorldPosition, go))
                return false;
            hoveredObject = go;
            return true;
        }
        return false;
    }

    static bool PickDeepest(Collider2D[] hits)
    {
        for (int b = 0; b < hits.Length; ++b)
            AddEntry(hits[b].gameObject, lastWorldPosition, new RaycastHit());
        return PickVisibleEntry(false);
    }

    // A widget must be visible and pass its hit check; an object without one must not sit
    // under a rectangle faded out below the visibility threshold.
    static bool Accepts(GameObject go, Vector3 point)
    {
        UIWidget w = go.GetComponent<UIWidget>();
        if (w != null)
        {
            if (!w.isVisible)
                return false;
            if (w.hitCheckCallback != null && !w.hitCheckCallback(point))
                return false;
            return true;
        }
        UIRect rect = WidgetTools.FindInParents<UIRect>(go);
        return rect == null || rect.finalAlpha >= VisibleAlpha;
    }

    // Every panel enclosing the object must accept the world point.
    public static bool IsVisible(Vector3 worldPoint, GameObject go)
    {
        UIPanel panel = WidgetTools.FindInParents<UIPanel>(go);
        while (panel != null)
        {
            if (!panel.IsVisible(worldPoint))
                return false;
            panel = panel.parentPanel;
        }
        return true;
    }

    public static bool IsVisible(ref DepthEntry de)
    {
        return IsVisible(de.point, de.go);
    }
}
