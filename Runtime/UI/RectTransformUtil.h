#pragma once

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

// Whether a screen point lies inside the rect transform's rectangle: through the camera's ray,
// or (no camera: overlay canvases, whose world space is screen pixels) in the x-y plane, where
// a point on an edge counts as inside.
bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rect, Camera* camera);
// 0 inside the quadrilateral, else the distance to its nearest edge (x-y plane).
float DistanceToRectangle(const Vector3f corners[4], const Vector2f& point);
float DistancePointToLineSegment(const Vector3f& point, const Vector3f& a, const Vector3f& b);
// The sub-pixel offset the ancestors' positions add, from the parent of `transform` up to (not
// including) `stop`, in canvas units of scale `scale`.
Vector3f GetInheritedPixelAdjustment(Transform* transform, Transform* stop, float scale);
// The point (element space) snapped to the canvas's pixel grid; unchanged on a world canvas,
// with scale factor 0 or without rect transforms.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas);
}
