using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Geometry between screen, world and rectangle spaces for user-interface code, and mirroring
    // of layouts; hit tests and pixel snapping through the native canvas.
    // Main thread only: the corner scratch array is shared by every bounds calculation.
    public sealed class RectTransformUtility
    {
        static readonly Vector3[] s_Corners = new Vector3[4];

        RectTransformUtility()
        {
        }

        public static bool RectangleContainsScreenPoint(RectTransform rect, Vector2 screenPoint)
        {
            return RectangleContainsScreenPoint(rect, screenPoint, null);
        }

        // Through the camera's ray; without a camera (overlay canvases) in screen pixels, a point
        // on an edge counting as inside.
        public static bool RectangleContainsScreenPoint(RectTransform rect, Vector2 screenPoint, Camera cam)
        {
            return INTERNAL_CALL_RectangleContainsScreenPoint(rect, ref screenPoint, cam);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_RectangleContainsScreenPoint(RectTransform rect, ref Vector2 screenPoint, Camera cam);

        // The point snapped to whole pixels of the element's canvas (unchanged on world canvases).
        public static Vector2 PixelAdjustPoint(Vector2 point, Transform elementTransform, Canvas canvas)
        {
            Vector2 result;
            INTERNAL_CALL_PixelAdjustPoint(ref point, elementTransform, canvas, out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_PixelAdjustPoint(ref Vector2 point, Transform elementTransform, Canvas canvas, out Vector2 value);

        public static Rect PixelAdjustRect(RectTransform rectTransform, Canvas canvas)
        {
            Rect result;
            INTERNAL_CALL_PixelAdjustRect(rectTransform, canvas, out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_PixelAdjustRect(RectTransform rectTransform, Canvas canvas, out Rect value);

        // With a camera, the camera's ray through (x, y, 0); without, a ray from (x, y, -100)
        // along +z.
        public static Ray ScreenPointToRay(Camera cam, Vector2 screenPos)
        {
            if (cam != null)
                return cam.ScreenPointToRay(new Vector3(screenPos.x, screenPos.y, 0.0f));
            Vector3 origin = new Vector3(screenPos.x, screenPos.y, -100.0f);
            return new Ray(origin, Vector3.forward);
        }

        // Where the screen point's ray meets the rectangle's plane, in front of the ray's origin.
        public static bool ScreenPointToWorldPointInRectangle(RectTransform rect, Vector2 screenPoint, Camera cam, out Vector3 worldPoint)
        {
            worldPoint = Vector3.zero;
            Ray ray = ScreenPointToRay(cam, screenPoint);
            Plane plane = new Plane(rect.rotation * Vector3.back, rect.position);
            float distance;
            if (!plane.Raycast(ray, out distance))
                return false;
            worldPoint = ray.GetPoint(distance);
            return true;
        }

        public static bool ScreenPointToLocalPointInRectangle(RectTransform rect, Vector2 screenPoint, Camera cam, out Vector2 localPoint)
        {
            localPoint = Vector2.zero;
            Vector3 worldPoint;
            if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, out worldPoint))
                return false;
            Vector3 local = rect.InverseTransformPoint(worldPoint);
            localPoint = new Vector2(local.x, local.y);
            return true;
        }

        public static Vector2 WorldToScreenPoint(Camera cam, Vector3 worldPoint)
        {
            if (cam == null)
                return new Vector2(worldPoint.x, worldPoint.y);
            Vector3 screen = cam.WorldToScreenPoint(worldPoint);
            return new Vector2(screen.x, screen.y);
        }

        public static Bounds CalculateRelativeRectTransformBounds(Transform trans)
        {
            return CalculateRelativeRectTransformBounds(trans, trans);
        }

        // The box, in root's space, of the world corners of every active rect transform on child
        // and below; centred at zero with zero size when there is none.
        public static Bounds CalculateRelativeRectTransformBounds(Transform root, Transform child)
        {
            RectTransform[] rects = child.GetComponentsInChildren<RectTransform>(false);
            if (rects.Length == 0)
                return new Bounds(Vector3.zero, Vector3.zero);

            Vector3 min = new Vector3(float.MaxValue, float.MaxValue, float.MaxValue);
            Vector3 max = new Vector3(float.MinValue, float.MinValue, float.MinValue);
            Matrix4x4 toLocal = root.worldToLocalMatrix;
            for (int i = 0; i < rects.Length; i++)
            {
                rects[i].GetWorldCorners(s_Corners);
                for (int j = 0; j < 4; j++)
                {
                    Vector3 p = toLocal.MultiplyPoint3x4(s_Corners[j]);
                    min = Vector3.Min(p, min);
                    max = Vector3.Max(p, max);
                }
            }
            Bounds bounds = new Bounds(min, Vector3.zero);
            bounds.Encapsulate(max);
            return bounds;
        }

        // Mirrors the layout along the axis: the pivot always; unless keepPositioning, also the
        // anchored position and the anchors. An axis other than 0 or 1 fails in the vector indexer.
        public static void FlipLayoutOnAxis(RectTransform rect, int axis, bool keepPositioning, bool recursive)
        {
            if (rect == null)
                return;
            if (recursive)
            {
                for (int i = 0; i < rect.childCount; i++)
                {
                    RectTransform childRect = rect.GetChild(i) as RectTransform;
                    if (childRect != null)
                        FlipLayoutOnAxis(childRect, axis, false, true);
                }
            }

            Vector2 pivot = rect.pivot;
            pivot[axis] = 1.0f - pivot[axis];
            rect.pivot = pivot;
            if (keepPositioning)
                return;

            Vector2 anchoredPosition = rect.anchoredPosition;
            anchoredPosition[axis] = -anchoredPosition[axis];
            rect.anchoredPosition = anchoredPosition;

            Vector2 anchorMin = rect.anchorMin;
            Vector2 anchorMax = rect.anchorMax;
            float oldMin = anchorMin[axis];
            anchorMin[axis] = 1.0f - anchorMax[axis];
            anchorMax[axis] = 1.0f - oldMin;
            rect.anchorMin = anchorMin;
            rect.anchorMax = anchorMax;
        }

        // Swaps x and y of the pivot and size delta; unless keepPositioning, also of the anchored
        // position and the anchors.
        public static void FlipLayoutAxes(RectTransform rect, bool keepPositioning, bool recursive)
        {
            if (rect == null)
                return;
            if (recursive)
            {
                for (int i = 0; i < rect.childCount; i++)
                {
                    RectTransform childRect = rect.GetChild(i) as RectTransform;
                    if (childRect != null)
                        FlipLayoutAxes(childRect, false, true);
                }
            }

            rect.pivot = GetTransposed(rect.pivot);
            rect.sizeDelta = GetTransposed(rect.sizeDelta);
            if (keepPositioning)
                return;
            rect.anchoredPosition = GetTransposed(rect.anchoredPosition);
            rect.anchorMin = GetTransposed(rect.anchorMin);
            rect.anchorMax = GetTransposed(rect.anchorMax);
        }

        static Vector2 GetTransposed(Vector2 input)
        {
            return new Vector2(input.y, input.x);
        }
    }
}
