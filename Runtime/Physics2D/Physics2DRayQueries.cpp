/*
 * Answers segment, ray and 3D-ray queries against the 2D world, all by way of LinecastAll. That
 * method gathers the colliders around the start with a point overlap, adds those the library's
 * cast meets, and merges both by a stable sort on fraction. RaycastAll turns direction and
 * distance into an end point and rescales fractions afterwards. GetRayIntersectionAll uses the
 * linecast of the ray's xy projection only to find candidates, then tests each at its own depth.
 */
#include "Runtime/Physics2D/Physics2DRayQueries.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DOverlapQueries.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cmath>

namespace physics2d_ray
{
namespace
{
// Collects one hit per collider along the segment; the callback answers 1 so the cast goes on
// over the whole segment.
class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const b2Vec2& start, const Physics2DQueryFilter& filter, std::vector<RaycastHit2D>& out)
        : m_Start(start), m_Filter(filter), m_Out(out)
    {
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = m_Filter.Accept(*fixture);
        // -1 makes the library ignore this fixture and carry on; 0 would end the cast.
        if (collider == nullptr)
            return -1.0f;
        RaycastHit2D hit;
        hit.centroid = hit.point = Vector2f(point.x, point.y);
        hit.normal = Vector2f(normal.x, normal.y);
        hit.distance = fraction > 0.0f ? (point - m_Start).Length() : 0.0f;
        hit.fraction = fraction;
        hit.collider = collider;
        // A collider can own several fixtures, and the library reports them in no promised order,
        // so a later report wins only with a smaller fraction: 0.6 then 0.4 keeps 0.4.
        auto same = std::find_if(m_Out.begin(), m_Out.end(), [&](const RaycastHit2D& h) { return h.collider == collider; });
        if (same == m_Out.end())
            m_Out.push_back(hit);
        else if (fraction < same->fraction)
            *same = hit;
        return 1.0f;
    }

private:
    b2Vec2 m_Start;
    // Borrowed, like the hit list: both must outlive the cast.
    const Physics2DQueryFilter& m_Filter;
    std::vector<RaycastHit2D>& m_Out;
};

void AddStartInsideHits(const b2World& world, const Vector2f& start, const Vector2f& end, const Physics2DQueryFilter& filter,
                        std::vector<RaycastHit2D>& out)
{
    std::vector<Collider2D*> inside;
    physics2d_overlap::OverlapPointAll(world, start, filter, inside);
    const Vector2f back = start - end;
    const float squared = back.x * back.x + back.y * back.y;
    // The unit vector from end to start: (0, 0) to (2, 0) gives (-1, 0). A segment too short to
    // measure gets a zero normal instead of a division by zero.
    const Vector2f normal = squared > kSquaredSegmentEpsilon ? back / std::sqrt(squared) : Vector2f(0.0f, 0.0f);
    for (Collider2D* collider : inside)
    {
        RaycastHit2D hit;
        hit.centroid = hit.point = start;
        hit.normal = normal;
        hit.collider = collider;
        out.push_back(hit);
    }
}

bool QueriesStartInColliders()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings == nullptr || settings->GetQueriesStartInColliders();
}
}

Vector2f NormalizedDirection(const Vector2f& direction)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    return length > 0.0f ? direction / length : direction;
}

void ScaleInfiniteFractions(float distance, std::vector<RaycastHit2D>& hits)
{
    // A fraction of 0.25 becomes 25000. The hit's distance needs no scaling, being measured in
    // world units already.
    if (distance != INFINITY)
        return;
    for (RaycastHit2D& hit : hits)
        hit.fraction *= kInfiniteDistance;
}

void LinecastAll(const b2World& world, const Vector2f& start, const Vector2f& end, const Physics2DQueryFilter& filter,
                 bool startInColliders, std::vector<RaycastHit2D>& out)
{
    out.clear();
    // The library asserts on segments it cannot measure; such a query finds nothing.
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y))
        return;
    // The argument can only widen the project setting: passing false still includes these
    // colliders while the setting is on.
    if (startInColliders || QueriesStartInColliders())
        AddStartInsideHits(world, start, end, filter, out);
    const size_t inside = out.size();
    const Vector2f d = end - start;
    // The library asserts on a zero-length ray, so a point-like segment skips the cast and keeps
    // just the hits around its start.
    if (d.x * d.x + d.y * d.y > kSquaredSegmentEpsilon)
    {
        // The cast's hits join those found inside only when their collider is not among them.
        std::vector<RaycastHit2D> cast;
        Raycast2DQuery query(b2Vec2(start.x, start.y), filter, cast);
        world.RayCast(&query, b2Vec2(start.x, start.y), b2Vec2(end.x, end.y));
        for (const RaycastHit2D& hit : cast)
        {
            const bool known = std::any_of(out.begin(), out.begin() + inside, [&](const RaycastHit2D& h) { return h.collider == hit.collider; });
            if (!known)
                out.push_back(hit);
        }
    }
    // Stability keeps the start-inside hits ahead of cast hits that also have fraction 0, and in
    // the depth order the overlap gave them.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
}

void RaycastAll(const b2World& world, const Vector2f& origin, const Vector2f& direction, float distance,
                const Physics2DQueryFilter& filter, bool startInColliders, std::vector<RaycastHit2D>& out)
{
    const Vector2f unit = NormalizedDirection(direction);
    const float reach = distance == INFINITY ? kInfiniteDistance : distance;
    Vector2f end = origin + unit * reach;
    const Vector2f span = end - origin;
    // Catches a reach whose squared length overflows a float: 1e20 squared is past FLT_MAX, so the
    // ray is cut to kInfiniteDistance.
    if (!std::isfinite(span.x * span.x + span.y * span.y))
        end = origin + unit * kInfiniteDistance;
    LinecastAll(world, origin, end, filter, startInColliders, out);
    // Takes the caller's distance, not the reach, which no longer shows that the ray was infinite.
    ScaleInfiniteFractions(distance, out);
}

void GetRayIntersectionAll(const b2World& world, const Ray& ray, float distance, int layerMask, std::vector<RaycastHit2D>& out)
{
    out.clear();
    const Vector3f direction = NormalizeSafe(ray.GetDirection());
    const bool infinite = distance == INFINITY;
    // A zero distance makes this infinite, but such a ray has no z extent and returns below before
    // the scale is used.
    const float scale = infinite ? 1.0f : 1.0f / distance;
    const float length = infinite ? kInfiniteDistance : distance;
    const Vector3f origin = ray.GetOrigin();
    const Vector3f end = origin + direction * length;
    if (std::fabs(origin.z - end.z) <= 1e-6f)
        return;
    std::vector<RaycastHit2D> flat;
    // The ray's z span becomes the depth range, so colliders whose planes it cannot reach drop out
    // early. Start-inside hits are forced on because a ray parallel to z projects to a single
    // point, where only the overlap can find anything.
    LinecastAll(world, Vector2f(origin.x, origin.y), Vector2f(end.x, end.y), Physics2DQueryFilter::Make(layerMask, origin.z, end.z),
                true, flat);
    const bool forward = origin.z < end.z;
    // Replaces the order along the xy projection with the order of plane crossings; colliders at
    // equal depth keep their linecast order.
    std::stable_sort(flat.begin(), flat.end(), [forward](const RaycastHit2D& a, const RaycastHit2D& b) {
        return forward ? ColliderDepth(*a.collider) < ColliderDepth(*b.collider) : ColliderDepth(*a.collider) > ColliderDepth(*b.collider);
    });
    const Ray unitRay(origin, direction);
    for (RaycastHit2D hit : flat)
    {
        const float z = ColliderDepth(*hit.collider);
        Plane plane;
        plane.SetNormalAndPosition(Vector3f(0.0f, 0.0f, forward ? 1.0f : -1.0f), Vector3f(0.0f, 0.0f, z));
        float t = 0.0f;
        // A collider in the origin's own plane has t = 0 and is not hit.
        if (!IntersectRayPlane(unitRay, plane, t) || !(t > 0.0f))
            continue;
        const Vector2f p(origin.x + direction.x * t, origin.y + direction.y * t);
        // The linecast only shows that the shape meets the ray's projection; this confirms that it
        // contains the actual crossing.
        if (!hit.collider->OverlapPoint(p))
            continue;
        hit.point = p;
        // From z = -10 straight towards +z, a collider at z = 5 has t = 15; with a distance of 20
        // both values are 0.75.
        hit.distance = hit.fraction = t * scale;
        out.push_back(hit);
    }
}
}
