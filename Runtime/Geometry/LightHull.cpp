#include "Runtime/Geometry/LightHull.h"

#include <cmath>

#include "Runtime/Geometry/HullPolygons.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
constexpr float kMinClipW = 1e-7f;
constexpr float kParallelEpsilon = 1e-10f;
constexpr float kFarDistance = 1e30f;

Vector3f ToClipSpace(const Matrix4x4f& worldToClip, const Vector3f& p)
{
    const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(p, 1.0f));
    if (std::fabs(clip.w) > kMinClipW)
        return Vector3f(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
    return Vector3f::zero;
}
}

void CalcHullBounds(const Vector3f* hullVertices, const std::uint8_t* hullCounts, std::uint8_t polygonCount,
    const Plane& plane, const Matrix4x4f& worldToClip, MinMaxAABB& bounds)
{
    Vector3f clipped[kMaxPolygonVertices];
    const Vector3f* polygon = hullVertices;
    for (int i = 0; i < polygonCount; ++i)
    {
        const int count = hullCounts[i];
        std::uint8_t clippedCount = 0;
        std::uint8_t noNewPoints = 0;
        const ClipOutcome outcome = ClipPolygonByPlane(count, polygon, plane, clippedCount, clipped,
            kMaxPolygonVertices, noNewPoints, nullptr, 0);
        if (outcome == kClipOverflow)
            ErrorString("CalcHullBounds: a clipped hull polygon has more vertices than its 8-bit count can hold; it is left out");
        for (int v = 0; v < clippedCount; ++v)
            bounds.Encapsulate(ToClipSpace(worldToClip, clipped[v]));
        polygon += count;
    }

    if (bounds.m_Min.x < -1.0f)
        bounds.m_Min.x = -1.0f;
    if (bounds.m_Min.y < -1.0f)
        bounds.m_Min.y = -1.0f;
    if (bounds.m_Max.x > 1.0f)
        bounds.m_Max.x = 1.0f;
    if (bounds.m_Max.y > 1.0f)
        bounds.m_Max.y = 1.0f;
}

namespace
{
// Buffer sizes of the focused hull: ample for a frustum (at most 12 faces of at most 11 edges
// after six box planes) yet every append is checked.
constexpr int kFocusedHullMaxPolygons = 128;
constexpr int kFocusedHullMaxVertices = 256;
constexpr int kFocusedHullMaxNewPoints = 256;

using FocusedHullPolygons = HullPolygons<kFocusedHullMaxPolygons, kFocusedHullMaxVertices>;

// The scene box's planes facing inwards, in clipping order.
void GetBoxPlanes(const MinMaxAABB& box, Plane planes[6])
{
    planes[0] = Plane(Vector3f(0.0f, 1.0f, 0.0f), -box.m_Min.y);
    planes[1] = Plane(Vector3f(0.0f, -1.0f, 0.0f), box.m_Max.y);
    planes[2] = Plane(Vector3f(1.0f, 0.0f, 0.0f), -box.m_Min.x);
    planes[3] = Plane(Vector3f(-1.0f, 0.0f, 0.0f), box.m_Max.x);
    planes[4] = Plane(Vector3f(0.0f, 0.0f, 1.0f), -box.m_Min.z);
    planes[5] = Plane(Vector3f(0.0f, 0.0f, -1.0f), box.m_Max.z);
}

// The frustum as six quads: near, far, then the four sides.
void AddFrustumQuads(const Vector3f frustum[8], FocusedHullPolygons& polygons)
{
    static const int kQuads[6][4] = {
        { 0, 1, 2, 3 }, { 7, 6, 5, 4 }, { 0, 3, 7, 4 }, { 1, 5, 6, 2 }, { 4, 5, 1, 0 }, { 6, 7, 3, 2 },
    };
    for (const auto& quad : kQuads)
    {
        const Vector3f corners[4] = { frustum[quad[0]], frustum[quad[1]], frustum[quad[2]], frustum[quad[3]] };
        polygons.AppendPolygon(corners, 4);
    }
}

enum class HullResult
{
    kNotEmpty,
    kEmpty,
    kOverflow,
};

// Clips every polygon of source by the plane into target; crossing points of the plane are
// collected and (unless this is the last plane) added as one more polygon.
HullResult ClipHullByPlane(const FocusedHullPolygons& source, const Plane& plane, bool addCap, FocusedHullPolygons& target)
{
    target.Clear();
    Vector3f newPoints[kFocusedHullMaxNewPoints];
    std::uint8_t newPointCount = 0;
    const Vector3f* polygon = source.GetVertices();
    for (int i = 0; i < source.GetPolygonCount(); ++i)
    {
        const int count = source.GetCounts()[i];
        if (target.AppendClipped(polygon, count, plane, newPointCount, newPoints, kFocusedHullMaxNewPoints) == kClipOverflow)
            return HullResult::kOverflow;
        polygon += count;
    }
    if (target.GetPolygonCount() == 0)
        return HullResult::kEmpty;
    if (addCap && newPointCount > 0 && !target.AppendPolygon(newPoints, newPointCount))
        return HullResult::kOverflow;
    return HullResult::kNotEmpty;
}

// Where the ray from p along direction leaves the box: slab method over z, y, x with the
// interval starting at [0, 1e30]. False when there is no exit.
bool FindExit(const Vector3f& p, const Vector3f& direction, const MinMaxAABB& box, Vector3f& exit)
{
    float tNear = 0.0f;
    float tFar = kFarDistance;
    for (int axis = 2; axis >= 0; --axis)
    {
        const float d = direction[axis];
        if (d < -kParallelEpsilon || d > kParallelEpsilon)
        {
            float t1 = (box.m_Min[axis] - p[axis]) / d;
            float t2 = (box.m_Max[axis] - p[axis]) / d;
            if (t1 > t2)
            {
                const float t = t1;
                t1 = t2;
                t2 = t;
            }
            if (t1 > tNear)
                tNear = t1;
            if (t2 < tFar)
                tFar = t2;
        }
        else if (p[axis] < box.m_Min[axis] || p[axis] > box.m_Max[axis])
        {
            return false;
        }
        if (tNear > tFar)
            return false;
    }
    exit = p + direction * tFar;
    return true;
}
}

void CalculateFocusedLightHull(const Vector3f frustum[8], const Vector3f& lightDirection,
    const MinMaxAABB& sceneBounds, dynamic_array<Vector3f>& outPoints)
{
    Plane planes[6];
    GetBoxPlanes(sceneBounds, planes);

    // Two ping-pong buffers of about 3 KB each on the stack: no allocation per call.
    FocusedHullPolygons buffers[2];
    AddFrustumQuads(frustum, buffers[0]);
    int current = 0;
    for (int i = 0; i < 6; ++i)
    {
        const HullResult result = ClipHullByPlane(buffers[current], planes[i], i < 5, buffers[1 - current]);
        if (result == HullResult::kEmpty)
            return;
        if (result == HullResult::kOverflow)
        {
            ErrorString("CalculateFocusedLightHull: the clipped hull outgrew its buffers; no hull is produced");
            return;
        }
        current = 1 - current;
    }

    const FocusedHullPolygons& hull = buffers[current];
    const Vector3f towardsLight = -lightDirection;
    outPoints.reserve(outPoints.size() + 2 * static_cast<std::size_t>(hull.GetVertexCount()));
    for (int v = 0; v < hull.GetVertexCount(); ++v)
    {
        const Vector3f& p = hull.GetVertices()[v];
        outPoints.push_back(p);
        Vector3f exit;
        if (FindExit(p, towardsLight, sceneBounds, exit))
            outPoints.push_back(exit);
    }
}
