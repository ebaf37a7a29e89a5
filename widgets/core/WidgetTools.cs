using VuzerAroved;

// Scene-graph helpers of the toolkit: activity tests, searches up the hierarchy, layers, and
// the view of a camera. Main thread only. `sides` is one shared result buffer: GetSides and
// GetWorldCorners overwrite it, so callers copy what they keep.
public static partial class WidgetTools
{
    static Vector3[] sides = new Vector3[4];

    public static Vector2 screenSize { get { return new Vector2(Screen.width, Screen.height); } }

    public static bool GetActive(Behaviour mb)
    {
        return mb && mb.enabled && mb.gameObject.activeInHierarchy;
    }

    public static bool IsActive(Behaviour mb)
    {
        return GetActive(mb);
    }

    public static bool GetActive(GameObject go)
    {
        return go && go.activeInHierarchy;
    }

    // True when child is parent or lies under it.
    public static bool IsChild(Transform parent, Transform child)
    {
        if (parent == null || child == null)
            return false;
        for (; child != null; child = child.parent)
            if (child == parent)
                return true;
        return false;
    }

    public static T FindInParents<T>(GameObject go) where T : Component
    {
        if (go == null)
            return null;
        return go.GetComponentInParent(typeof(T), true) as T;
    }

    // The whole walk in one engine search (inactive objects included, as the walk by hand): a
    // widget enabled under a deep hierarchy looks up its parent rectangle and its panel at every
    // switch of a pooled view, and two engine calls a level were a third of a list window slide.
    public static T FindInParents<T>(Transform trans) where T : Component
    {
        if (trans == null)
            return null;
        return trans.gameObject.GetComponentInParent(typeof(T), true) as T;
    }

    // Destroyed at once in an editing context, otherwise at the end of the frame.
    public static void DestroyImmediate(Object obj)
    {
        if (!obj)
            return;
        if (Application.isEditor)
            Object.DestroyImmediate(obj);
        else
            Object.Destroy(obj);
    }

    public static void SetChildLayer(Transform t, int layer)
    {
        for (int i = 0; i < t.childCount; ++i)
        {
            Transform child = t.GetChild(i);
            child.gameObject.layer = layer;
            SetChildLayer(child, layer);
        }
    }

    // An event camera, else the main camera, else the first enabled camera, that draws the layer.
    public static Camera FindCameraForLayer(int layer)
    {
        int mask = 1 << layer;
        for (int i = 0; i < UICamera.list.size; ++i)
        {
            Camera uc = UICamera.list.buffer[i].cachedCamera;
            if (uc && (uc.cullingMask & mask) != 0)
                return uc;
        }
        Camera main = Camera.main;
        if (main && (main.cullingMask & mask) != 0)
            return main;
        Camera[] cameras = new Camera[Camera.allCamerasCount];
        int count = Camera.GetAllCameras(cameras);
        for (int i = 0; i < count; ++i)
        {
            Camera cam = cameras[i];
            if (cam && cam.enabled && (cam.cullingMask & mask) != 0)
                return cam;
        }
        return null;
    }

    // Every rectangle on the object and its active descendants learns of its new parent.
    public static void MarkParentAsChanged(GameObject go)
    {
        UIRect[] rects = go.GetComponentsInChildren<UIRect>();
        for (int i = 0; i < rects.Length; ++i)
            rects[i].ParentHasChanged();
    }

    public static Vector3[] GetSides(Camera cam)
    {
        return GetSides(cam, Mathf.Lerp(cam.nearClipPlane, cam.farClipPlane, 0.5f), null);
    }

    public static Vector3[] GetSides(Camera cam, float depth)
    {
        return GetSides(cam, depth, null);
    }

    public static Vector3[] GetSides(Camera cam, Transform relativeTo)
    {
        return GetSides(cam, Mathf.Lerp(cam.nearClipPlane, cam.farClipPlane, 0.5f), relativeTo);
    }

    // Left, top, right and bottom midpoints of the view, always from the orthographic size.
    public static Vector3[] GetSides(Camera cam, float depth, Transform relativeTo)
    {
        float os = cam.orthographicSize;
        float aspect = ViewAspect(cam);
        FillView(cam, relativeTo,
                 new Vector3(-os * aspect, 0f, depth), new Vector3(0f, os, depth),
                 new Vector3(os * aspect, 0f, depth), new Vector3(0f, -os, depth));
        return sides;
    }

    public static Vector3[] GetWorldCorners(Camera cam)
    {
        return GetWorldCorners(cam, Mathf.Lerp(cam.nearClipPlane, cam.farClipPlane, 0.5f), null);
    }

    public static Vector3[] GetWorldCorners(Camera cam, float depth)
    {
        return GetWorldCorners(cam, depth, null);
    }

    public static Vector3[] GetWorldCorners(Camera cam, Transform relativeTo)
    {
        return GetWorldCorners(cam, Mathf.Lerp(cam.nearClipPlane, cam.farClipPlane, 0.5f), relativeTo);
    }

    // Bottom-left, top-left, top-right and bottom-right corners of the view.
    public static Vector3[] GetWorldCorners(Camera cam, float depth, Transform relativeTo)
    {
        float os = cam.orthographicSize;
        float aspect = ViewAspect(cam);
        FillView(cam, relativeTo,
                 new Vector3(-os * aspect, -os, depth), new Vector3(-os * aspect, os, depth),
                 new Vector3(os * aspect, os, depth), new Vector3(os * aspect, -os, depth));
        return sides;
    }

    static float ViewAspect(Camera cam)
    {
        Vector2 size = screenSize;
        Rect viewport = cam.rect;
        return (size.x / size.y) * (viewport.width / viewport.height);
    }

    static void FillView(Camera cam, Transform relativeTo, Vector3 a, Vector3 b, Vector3 c, Vector3 d)
    {
        Transform t = cam.transform;
        Quaternion rot = t.rotation;
        Vector3 pos = t.position;
        sides[0] = rot * a + pos;
        sides[1] = rot * b + pos;
        sides[2] = rot * c + pos;
        sides[3] = rot * d + pos;
        if (relativeTo == null)
            return;
        for (int i = 0; i < 4; ++i)
            sides[i] = relativeTo.InverseTransformPoint(sides[i]);
    }
}
