/*
 * Sweeps a circle or box in a straight line through a Box2D world and fills a list with one hit
 * per collider. The two entry points reject sizes and paths they cannot use, build the shape on
 * the stack and hand it to a Cast2DQuery. Its Run narrows in stages: the broad phase yields
 * candidate fixtures, time of impact finds where each is first touched, and a contact manifold at
 * that pose gives point and normal. The per-collider check at the end relies on candidates being
 * sorted by fraction.
 */
#include "Runtime/Physics2D/Physics2DShapeCasts.h"

#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DRayQueries.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_time_of_impact.h>

#include <algorithm>
#include <cmath>

namespace physics2d_cast
{
namespace
{
// Degrees to radians as the casts take them.
constexpr float kCastDegreesToRadians = 0.017453292f;

// One fixture the swept box reaches, and where the cast first touches it.
struct FixtureContact
{
    b2Fixture* fixture = nullptr;
    // Stays -1 until a touch is found, which is how Run tells the misses apart.
    int child = -1;
    float fraction = 0.0f;
    float distance = 0.0f;
    b2Transform castTransform;
};

// The fixtures whose boxes overlap the swept box and pass the filter.
class CandidateQuery : public b2QueryCallback
{
public:
    CandidateQuery(const Physics2DQueryFilter& filter, std::vector<FixtureContact>& out) : m_Filter(filter), m_Out(out) {}

    // The library calls this once per overlapping proxy, so a chain with several children in the
    // box is listed several times. The repeats find the same touch and AddFixtureContact drops
    // them.
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (m_Filter.Accept(*fixture) != nullptr)
        {
            FixtureContact candidate;
            candidate.fixture = fixture;
            m_Out.push_back(candidate);
        }
        return true;
    }

private:
    const Physics2DQueryFilter& m_Filter;
    std::vector<FixtureContact>& m_Out;
};

bool QueriesStartInColliders()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings == nullptr || settings->GetQueriesStartInColliders();
}

// The cast shape's path from origin to end at one angle, and what it touches.
class Cast2DQuery
{
public:
    // Keeps a reference to the shape, and the proxy points at the shape's own vertices, so the
    // shape must outlive this object.
    Cast2DQuery(const b2Shape& shape, const b2Vec2& origin, const b2Vec2& end, float angle)
        : m_Shape(shape), m_Origin(origin), m_End(end), m_Angle(angle)
    {
        m_Proxy.Set(&shape, 0);
        // With a zero local centre the sweep moves the shape's origin itself, so the transform at
        // a fraction directly gives the hit's centroid.
        m_Sweep.localCenter.SetZero();
        m_Sweep.c0 = origin;
        m_Sweep.c = end;
        m_Sweep.a0 = m_Sweep.a = angle;
        m_Sweep.alpha0 = 0.0f;
    }

    void Run(const b2World& world, const Physics2DQueryFilter& filter, std::vector<RaycastHit2D>& out)
    {
        std::vector<FixtureContact> candidates;
        CandidateQuery query(filter, candidates);
        world.QueryAABB(&query, SweptAABB());
        const bool startIn = QueriesStartInColliders();
        for (FixtureContact& candidate : candidates)
            FindFirstTouch(candidate, startIn);
        // The swept box is only a coarse test, so candidates without a touch are dropped here.
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [](const FixtureContact& c) { return c.child < 0; }),
                         candidates.end());
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const FixtureContact& a, const FixtureContact& b) { return a.fraction < b.fraction; });
        for (const FixtureContact& candidate : candidates)
            AddFixtureContact(candidate, out);
    }

private:
    // The path is straight and the angle fixed, so the union of the boxes at both ends covers the
    // poses between. A circle of radius 0.5 going from (0, 0) to (4, 0) gives x from -0.5 to 4.5
    // and y from -0.5 to 0.5.
    b2AABB SweptAABB() const
    {
        b2AABB start, end;
        m_Shape.ComputeAABB(&start, b2Transform(m_Origin, b2Rot(m_Angle)), 0);
        m_Shape.ComputeAABB(&end, b2Transform(m_End, b2Rot(m_Angle)), 0);
        start.Combine(end);
        return start;
    }

    // Tests the pose at the origin only. The small tolerance lets a shape that rests against the
    // target count as a touch at fraction 0.
    bool TouchesAtStart(const b2DistanceProxy& target, const b2Transform& targetTransform) const
    {
        return box2d_adapter::DistanceWithRadii(m_Proxy, b2Transform(m_Origin, b2Rot(m_Angle)), target, targetTransform) <=
               kStartTouchDistance;
    }

    // The earliest touch over the candidate's children; none leaves its child at -1.
    void FindFirstTouch(FixtureContact& candidate, bool startIn) const
    {
        const b2Body& body = *candidate.fixture->GetBody();
        // The target is held still at its body's present pose: both ends of its sweep are equal,
        // so only the cast shape moves during the search.
        b2Sweep still;
        still.localCenter = body.GetLocalCenter();
        still.c0 = still.c = body.GetWorldCenter();
        still.a0 = still.a = body.GetAngle();
        still.alpha0 = 0.0f;
        // Upper bound for the search, lowered to each touch found. After a child touched at 0.4,
        // the next one is searched only up to 0.4.
        float limit = 1.0f;
        const b2Shape& shape = *candidate.fixture->GetShape();
        for (int child = 0; child < shape.GetChildCount(); ++child)
        {
            b2DistanceProxy target;
            target.Set(&shape, child);
            float t = -1.0f;
            if (startIn && TouchesAtStart(target, body.GetTransform()))
                t = 0.0f;
            else
            {
                b2TOIInput input;
                input.proxyA = m_Proxy;
                input.proxyB = target;
                input.sweepA = m_Sweep;
                input.sweepB = still;
                input.tMax = limit;
                b2TOIOutput output;
                b2TimeOfImpact(&output, &input);
                // The overlapped state counts only when queries may start in colliders; failed and
                // separated results leave t at -1.
                if (output.state == b2TOIOutput::e_touching || (output.state == b2TOIOutput::e_overlapped && startIn))
                    t = output.t;
            }
            if (t < 0.0f || (candidate.child >= 0 && t >= candidate.fraction))
                continue;
            candidate.child = child;
            candidate.fraction = t;
            m_Sweep.GetTransform(&candidate.castTransform, t);
            // On a path 10 long, a touch at fraction 0.25 gives 2.5.
            candidate.distance = (candidate.castTransform.p - m_Origin).Length();
            limit = t;
        }
    }

    void AddFixtureContact(const FixtureContact& candidate, std::vector<RaycastHit2D>& out) const
    {
        Collider2D* collider = GetColliderOfFixture(*candidate.fixture);
        // A collider can own several fixtures, so hits are matched by collider. Candidates arrive
        // nearest first, so the hit already stored wins; a fixture that gave no contact point
        // stored nothing and leaves the place to a later one.
        auto known = std::find_if(out.begin(), out.end(), [&](const RaycastHit2D& h) { return h.collider == collider; });
        if (known != out.end() && !(known->fraction > candidate.fraction))
            return;
        RaycastHit2D hit;
        if (!ConvertToRaycastHit(candidate, hit))
            return;
        if (known != out.end())
            *known = hit;
        else
            out.push_back(hit);
    }

    // The contact between the cast shape where it first touches and the candidate's child; false
    // when the library finds no contact point there.
    bool ConvertToRaycastHit(const FixtureContact& candidate, RaycastHit2D& hit) const
    {
        const b2Shape& target = *candidate.fixture->GetShape();
        b2EdgeShape edge;
        const b2Shape* other = &target;
        // The collide functions take no chains, so the touched child is copied out as an edge. The
        // local edge has to live until the end, since other points at it.
        if (target.GetType() == b2Shape::e_chain)
        {
            static_cast<const b2ChainShape&>(target).GetChildEdge(&edge, candidate.child);
            other = &edge;
        }
        const b2Transform& targetTransform = candidate.fixture->GetBody()->GetTransform();
        bool castIsA = true;
        b2Manifold manifold;
        manifold.pointCount = 0;
        Collide(*other, targetTransform, candidate.castTransform, manifold, castIsA);
        if (manifold.pointCount == 0)
            return false;
        b2WorldManifold world;
        // Transforms and radii must go in the same A and B order that Collide used, or the normal
        // and points would be computed for swapped shapes.
        if (castIsA)
            world.Initialize(&manifold, candidate.castTransform, m_Shape.m_radius, targetTransform, other->m_radius);
        else
            world.Initialize(&manifold, targetTransform, other->m_radius, candidate.castTransform, m_Shape.m_radius);
        // The world normal runs from A to B: from the collider to the cast shape it is B's side.
        const b2Vec2 normal = castIsA ? -world.normal : world.normal;
        hit.centroid = Vector2f(candidate.castTransform.p.x, candidate.castTransform.p.y);
        // Two manifold points are possible when a box lands flat on a side; only the first is
        // reported.
        hit.point = Vector2f(world.points[0].x, world.points[0].y);
        hit.normal = Vector2f(normal.x, normal.y);
        hit.distance = candidate.distance;
        hit.fraction = candidate.fraction;
        hit.collider = GetColliderOfFixture(*candidate.fixture);
        return true;
    }

    // The library's pair order: polygons before circles, edges before both.
    void Collide(const b2Shape& target, const b2Transform& targetTransform, const b2Transform& castTransform, b2Manifold& manifold,
                 bool& castIsA) const
    {
        const bool castIsCircle = m_Shape.GetType() == b2Shape::e_circle;
        const auto& castCircle = static_cast<const b2CircleShape&>(m_Shape);
        const auto& castPolygon = static_cast<const b2PolygonShape&>(m_Shape);
        switch (target.GetType())
        {
        case b2Shape::e_circle:
        {
            const auto& circle = static_cast<const b2CircleShape&>(target);
            castIsA = true;
            if (castIsCircle)
                b2CollideCircles(&manifold, &castCircle, castTransform, &circle, targetTransform);
            else
                b2CollidePolygonAndCircle(&manifold, &castPolygon, castTransform, &circle, targetTransform);
            return;
        }
        case b2Shape::e_polygon:
        {
            const auto& polygon = static_cast<const b2PolygonShape&>(target);
            // A cast circle has to be B against a polygon, while a cast box can be A.
            castIsA = !castIsCircle;
            if (castIsCircle)
                b2CollidePolygonAndCircle(&manifold, &polygon, targetTransform, &castCircle, castTransform);
            else
                b2CollidePolygons(&manifold, &castPolygon, castTransform, &polygon, targetTransform);
            return;
        }
        case b2Shape::e_edge:
        {
            const auto& edge = static_cast<const b2EdgeShape&>(target);
            castIsA = false;
            if (castIsCircle)
                b2CollideEdgeAndCircle(&manifold, &edge, targetTransform, &castCircle, castTransform);
            else
                b2CollideEdgeAndPolygon(&manifold, &edge, targetTransform, &castPolygon, castTransform);
            return;
        }
        default:
            // Chains were turned into edges before the call. Zero points make the caller report no
            // hit.
            manifold.pointCount = 0;
        }
    }

    const b2Shape& m_Shape;
    b2Vec2 m_Origin;
    b2Vec2 m_End;
    float m_Angle;
    b2DistanceProxy m_Proxy;
    b2Sweep m_Sweep;
};

b2Vec2 EndOfCast(const Vector2f& origin, const Vector2f& direction, float distance)
{
    const Vector2f unit = physics2d_ray::NormalizedDirection(direction);
    // Infinity times a zero component would be NaN, so an infinite distance is replaced by a fixed
    // reach. With origin (1, 2), unit (0, 1) and distance 5 the end is (1, 7).
    const float reach = distance == INFINITY ? physics2d_ray::kInfiniteDistance : distance;
    return b2Vec2(origin.x + unit.x * reach, origin.y + unit.y * reach);
}

// The library asserts on paths it cannot measure.
bool Finite(const Vector2f& origin, const b2Vec2& end)
{
    return std::isfinite(origin.x) && std::isfinite(origin.y) && end.IsValid();
}
}

void CircleCastAll(const b2World& world, const Vector2f& origin, float radius, const Vector2f& direction, float distance,
                   const Physics2DQueryFilter& filter, std::vector<RaycastHit2D>& out)
{
    // Emptied before the checks, so a rejected cast returns no old hits.
    out.clear();
    // Written as a negation so that a NaN radius is rejected too.
    if (!(radius > kMinimumCastSize))
        return;
    const b2Vec2 end = EndOfCast(origin, direction, distance);
    if (!Finite(origin, end))
        return;
    b2CircleShape circle;
    circle.m_radius = radius;
    Cast2DQuery(circle, b2Vec2(origin.x, origin.y), end, 0.0f).Run(world, filter, out);
    // Takes the caller's distance, not the reach used for the path, and runs last because Run
    // sorts by the unscaled path fractions.
    physics2d_ray::ScaleInfiniteFractions(distance, out);
}

void BoxCastAll(const b2World& world, const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction,
                float distance, const Physics2DQueryFilter& filter, std::vector<RaycastHit2D>& out)
{
    out.clear();
    // Infinity passes the minimum, so it is tested separately.
    if (!(size.x > kMinimumCastSize) || !(size.y > kMinimumCastSize) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return;
    b2PolygonShape box;
    // Half sizes are passed: a size of (2, 1) becomes 1 and 0.5.
    box2d_adapter::SetAsBox(box, 0.5f * size.x, 0.5f * size.y, b2Vec2(0.0f, 0.0f), 0.0f);
    const float radians = angle * kCastDegreesToRadians;
    const b2Vec2 end = EndOfCast(origin, direction, distance);
    if (!Finite(origin, end) || !std::isfinite(radians))
        return;
    Cast2DQuery(box, b2Vec2(origin.x, origin.y), end, radians).Run(world, filter, out);
    physics2d_ray::ScaleInfiniteFractions(distance, out);
}
}
