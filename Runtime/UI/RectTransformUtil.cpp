/*
 * Geometry helpers for UI rectangles: hit tests of screen points, and snapping of points and
 * rectangles to a canvas's pixel grid. Hit tests transform the four corners to world space and
 * then use either a camera ray or a distance in the x-y plane. Snapping first adds the rounding
 * offsets inherited from the ancestors, then goes to canvas space, rounds there and comes back to
 * element space through the inverse matrix.
 */
#include "Runtime/UI/RectTransformUtil.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
namespace
{
// An exact half goes down: 2.5 gives floor(2.9999) = 2, while 2.6 gives 3 and -2.5 gives -3.
float RoundHalfDown(float v)
{
    return std::floor(v + 0.4999f);
}

// A point through a full matrix with perspective divide; (0, 0, 0) when w is about 0.
Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    // Written as a negated comparison so that a NaN w also ends in the zero vector.
    if (!(std::fabs(w) > 0.0000001f))
        return Vector3f(0, 0, 0);
    return Vector3f(x / w, y / w, z / w);
}

// Holds the matrices and grid values for one element and canvas, so PixelAdjustRect can snap four
// points with a single matrix inversion. With scale 2 and rx 0, a canvas x of 10.3 becomes
// floor(21.1) = 21 pixels, which is 10.5 in canvas units; z is not rounded.
struct Snapper
{
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    float rx = 0, ry = 0, scale = 1;

    Vector2f Snap(const Vector3f& elementPoint) const
    {
        const Vector3f q = Project(toCanvas, elementPoint);
        const Vector3f snapped((std::floor(q.x * scale - rx + 0.5f) + rx) / scale, (std::floor(q.y * scale - ry + 0.5f) + ry) / scale, q.z);
        const Vector3f back = Project(fromCanvas, snapped);
        return Vector2f(back.x, back.y);
    }
};

// False when snapping does not apply: no canvas or element, a world canvas, scale 0 or a canvas
// without rect transform.
bool MakeSnapper(Transform* element, Canvas* canvas, Snapper& out)
{
    if (element == nullptr || canvas == nullptr || canvas->GetRenderMode() == kWorldSpace)
        return false;
    // The scale is that of the root canvas, while the grid origin below comes from the rect of the
    // canvas passed in.
    const float scale = canvas->GetRootCanvas().GetScaleFactor();
    RectTransform* canvasRect = canvas->GetRectTransform();
    if (scale == 0.0f || canvasRect == nullptr)
        return false;
    out.toCanvas = canvasRect->GetWorldToLocalMatrix() * element->GetLocalToWorldMatrix();
    out.fromCanvas = out.toCanvas;
    out.fromCanvas.Invert_Full();
    const Rectf r = canvasRect->GetRect();
    out.rx = r.x;
    out.ry = r.y;
    out.scale = scale;
    return true;
}
}

// Projects p onto the line and clamps to the ends. For a = (0,0,0), b = (10,0,0) and p = (13,4,0),
// t is 1.3, so the distance is measured to b and is 5. A segment of zero length counts as the
// point a.
float DistancePointToLineSegment(const Vector3f& p, const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = b - a;
    const float lengthSquared = Dot(d, d);
    const float t = lengthSquared != 0.0f ? Dot(p - a, d) / lengthSquared : 0.0f;
    if (lengthSquared == 0.0f || t < 0.0f)
        return Magnitude(p - a);
    if (t > 1.0f)
        return Magnitude(p - b);
    return Magnitude(p - (a + t * d));
}

float DistanceToRectangle(const Vector3f corners[4], const Vector2f& point)
{
    bool inside = false;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& a = corners[i];
        const Vector3f& b = corners[(i + 1) % 4];
        // Counts the edges crossed by a ray towards +x; an odd number means inside. Since one end
        // must be above the point and the other not, horizontal edges are skipped and the divisor
        // below is never 0.
        if ((a.y > point.y) != (b.y > point.y))
        {
            const float x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (point.x < x)
                inside = !inside;
        }
    }
    if (inside)
        return 0.0f;
    const Vector3f p(point.x, point.y, 0);
    float best = INFINITY;
    for (int i = 0; i < 4; ++i)
    {
        Vector3f a = corners[i], b = corners[(i + 1) % 4];
        a.z = 0;
        b.z = 0;
        best = std::min(best, DistancePointToLineSegment(p, a, b));
    }
    return best;
}

bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rect, Camera* camera)
{
    if (rect == nullptr)
        return false;
    const Rectf r = rect->GetRect();
    // The corners run around the perimeter, as the edge loop in DistanceToRectangle and the two
    // triangles sharing the diagonal 0-2 both require.
    Vector3f corners[4] = {Vector3f(r.x, r.y, 0), Vector3f(r.x, r.y + r.height, 0), Vector3f(r.x + r.width, r.y + r.height, 0),
                           Vector3f(r.x + r.width, r.y, 0)};
    for (Vector3f& c : corners)
        c = rect->TransformPoint(c);
    if (camera != nullptr)
    {
        Ray ray;
        camera->ScreenPointToRay(screenPoint, ray.m_Origin, ray.m_Direction);
        return IntersectRayTriangle(ray, corners[0], corners[1], corners[2]) || IntersectRayTriangle(ray, corners[0], corners[2], corners[3]);
    }
    // The exact comparison works because an inside point returns the literal 0; a point on an edge
    // gets there through the edge distance.
    return DistanceToRectangle(corners, screenPoint) == 0.0f;
}

Vector3f GetInheritedPixelAdjustment(Transform* transform, Transform* stop, float scale)
{
    Vector3f sum(0, 0, 0);
    if (transform == nullptr)
        return sum;
    for (Transform* t = transform->GetParent(); t != nullptr && t != stop; t = t->GetParent())
    {
        const Vector3f p = t->GetLocalPosition();
        sum.x += RoundHalfDown(scale * p.x) - scale * p.x;
        sum.y += RoundHalfDown(scale * p.y) - scale * p.y;
    }
    // The offsets were summed in pixels and return to canvas units here, so scale must not be 0;
    // MakeSnapper rules that out for the callers in this namespace. One parent at x = 1.2 with
    // scale 2 gives 2 - 2.4 = -0.4 pixels, or -0.2 units.
    return sum / scale;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    Snapper snapper;
    if (!MakeSnapper(element, canvas, snapper))
        return point;
    const Vector3f a = GetInheritedPixelAdjustment(element, canvas->GetRectTransform(), snapper.scale);
    return snapper.Snap(Vector3f(point.x + a.x, point.y + a.y, a.z));
}

Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas)
{
    if (rect == nullptr)
        return Rectf(0, 0, 0, 0);
    const Rectf r = rect->GetRect();
    Snapper snapper;
    if (!MakeSnapper(rect, canvas, snapper))
        return r;
    const Vector3f a = GetInheritedPixelAdjustment(rect, canvas->GetRectTransform(), snapper.scale);
    // The midpoints of the four edges are snapped separately, so the size can change as well as
    // the position. At scale 1 with grid origin 0 and no inherited offset or rotation, x = 0.4 and
    // width 10.2 give edges 0 and 11, hence width 11.
    const Vector2f left = snapper.Snap(Vector3f(r.x + a.x, r.y + r.height / 2 + a.y, a.z));
    const Vector2f bottom = snapper.Snap(Vector3f(r.x + r.width / 2 + a.x, r.y + a.y, a.z));
    const Vector2f right = snapper.Snap(Vector3f(r.x + r.width + a.x, r.y + r.height / 2 + a.y, a.z));
    const Vector2f top = snapper.Snap(Vector3f(r.x + r.width / 2 + a.x, r.y + r.height + a.y, a.z));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
}
