using VuzerAroved;
using Debug = TolvarEngine.Debug;

// Screen, world and local positions, through the cameras that draw the objects' layers.
public static partial class WidgetMath
{
    // Without a camera for the layer the position comes back unchanged, with a warning.
    public static Vector2 ScreenToPixels(Vector2 pos, Transform relativeTo)
    {
        int layer = relativeTo.gameObject.layer;
        Camera cam = WidgetTools.FindCameraForLayer(layer);
        if (cam == null)
        {
            Debug.LogWarning(WidgetCoreTexts.NoCameraForLayerWarning + layer);
            return pos;
        }
        Vector3 wp = cam.ScreenToWorldPoint(new Vector3(pos.x, pos.y));
        return relativeTo.InverseTransformPoint(wp);
    }

    public static Vector2 ScreenToParentPixels(Vector2 pos, Transform relativeTo)
    {
        int layer = relativeTo.gameObject.layer;
        if (relativeTo.parent != null)
            relativeTo = relativeTo.parent;
        Camera cam = WidgetTools.FindCameraForLayer(layer);
        if (cam == null)
        {
            Debug.LogWarning(WidgetCoreTexts.NoCameraForLayerWarning + layer);
            return pos;
        }
        Vector3 wp = cam.ScreenToWorldPoint(new Vector3(pos.x, pos.y));
        return (relativeTo != null) ? relativeTo.InverseTransformPoint(wp) : wp;
    }

    // A point seen by worldCam mapped to uiCam's world and into the space of relativeTo's parent.
    public static Vector3 WorldToLocalPoint(Vector3 worldPos, Camera worldCam, Camera uiCam, Transform relativeTo)
    {
        worldPos = worldCam.WorldToViewportPoint(worldPos);
        worldPos = uiCam.ViewportToWorldPoint(worldPos);
        if (relativeTo == null)
            return worldPos;
        relativeTo = relativeTo.parent;
        if (relativeTo == null)
            return worldPos;
        return relativeTo.InverseTransformPoint(worldPos);
    }

    public static void OverlayPosition(Transform trans, Vector3 worldPos, Camera worldCam, Camera myCam)
    {
        worldPos = worldCam.WorldToViewportPoint(worldPos);
        worldPos = myCam.ViewportToWorldPoint(worldPos);
        Transform parent = trans.parent;
        trans.localPosition = (parent != null) ? parent.InverseTransformPoint(worldPos) : worldPos;
    }

    public static void OverlayPosition(Transform trans, Vector3 worldPos, Camera worldCam)
    {
        Camera myCam = WidgetTools.FindCameraForLayer(trans.gameObject.layer);
        if (myCam != null)
            OverlayPosition(trans, worldPos, worldCam, myCam);
    }

    public static void OverlayPosition(Transform trans, Transform target)
    {
        Camera myCam = WidgetTools.FindCameraForLayer(trans.gameObject.layer);
        Camera worldCam = WidgetTools.FindCameraForLayer(target.gameObject.layer);
        if (myCam != null && worldCam != null)
            OverlayPosition(trans, target.position, worldCam, myCam);
    }
}
