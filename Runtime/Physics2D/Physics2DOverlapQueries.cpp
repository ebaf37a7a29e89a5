/*
 * Answers point, circle and area overlap queries in two stages. The world's box query proposes
 * fixtures whose bounds meet the query's bounds, then a callback applies the filter and an exact
 * test and appends the colliders that pass. The result is sorted by depth at the end, because the
 * world reports fixtures in no useful order.
 */
#include "Runtime/Physics2D/Physics2DOverlapQueries.h"

#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>

namespace physics2d_overlap
{
namespace
{
// A collider with several fixtures, or a chain with several children, is reported more than once
// but may be listed only once.
bool Contains(const std::vector<Collider2D*>& colliders, const Collider2D* collider)
{
    return std::find(colliders.begin(), colliders.end(), collider) != colliders.end();
}

// Gathers the fixtures whose shape contains the point.
class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const b2Vec2& point, const Physics2DQueryFilter& filter, std::vector<Collider2D*>& out)
        : m_Point(point), m_Filter(filter), m_Out(out)
    {
    }

    // The point test first: it is cheaper than the filter's look at the game object and its
    // transform, and both must pass.
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (!fixture->TestPoint(m_Point))
            return true;
        Collider2D* collider = m_Filter.Accept(*fixture);
        if (collider != nullptr && !Contains(m_Out, collider))
            m_Out.push_back(collider);
        // Returning false would end the world's query, so rejected fixtures return true as well.
        return true;
    }

private:
    b2Vec2 m_Point;
    const Physics2DQueryFilter& m_Filter;
    std::vector<Collider2D*>& m_Out;
};

// Gathers the fixtures within touching distance of a query shape (a circle or a box).
class OverlapShapeQuery2D : public b2QueryCallback
{
public:
    OverlapShapeQuery2D(const b2Shape& shape, const Physics2DQueryFilter& filter, std::vector<Collider2D*>& out)
        : m_Filter(filter), m_Out(out)
    {
        // The proxy points into the shape's own vertices, so the shape must outlive this query
        // object. The transform is identity because query shapes are built in world coordinates.
        m_Proxy.Set(&shape, 0);
        m_Transform.SetIdentity();
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = m_Filter.Accept(*fixture);
        // The distance test comes last as the costliest; a collider already listed skips it.
        if (collider != nullptr && !Contains(m_Out, collider) && Touches(*fixture))
            m_Out.push_back(collider);
        return true;
    }

private:
    // Every child of a chain; the one child of any other shape.
    bool Touches(const b2Fixture& fixture) const
    {
        const b2Shape& shape = *fixture.GetShape();
        // An open chain of 4 vertices has 3 edge children, and touching one of them is enough.
        const int children = shape.GetType() == b2Shape::e_chain ? shape.GetChildCount() : 1;
        for (int child = 0; child < children; ++child)
        {
            b2DistanceProxy target;
            target.Set(&shape, child);
            if (box2d_adapter::DistanceWithRadii(m_Proxy, m_Transform, target, fixture.GetBody()->GetTransform()) <= kTouchDistance)
                return true;
        }
        return false;
    }

    b2DistanceProxy m_Proxy;
    b2Transform m_Transform;
    const Physics2DQueryFilter& m_Filter;
    std::vector<Collider2D*>& m_Out;
};

void QueryShape(const b2World& world, const b2Shape& shape, const Physics2DQueryFilter& filter, std::vector<Collider2D*>& out)
{
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    // The bounds only preselect. A circle of radius 1 at the origin has bounds from -1 to 1, so a
    // tiny fixture at (0.9, 0.9) is proposed, but Touches rejects it at about 1.27 from the
    // centre.
    shape.ComputeAABB(&box, identity, 0);
    OverlapShapeQuery2D query(shape, filter, out);
    world.QueryAABB(&query, box);
    SortCollidersByDepth(out);
}
}

void OverlapPointAll(const b2World& world, const Vector2f& point, const Physics2DQueryFilter& filter, std::vector<Collider2D*>& out)
{
    out.clear();
    const b2Vec2 p(point.x, point.y);
    b2AABB box;
    box.lowerBound = p;
    box.upperBound = p;
    OverlapPointQuery2D query(p, filter, out);
    world.QueryAABB(&query, box);
    SortCollidersByDepth(out);
}

void OverlapCircleAll(const b2World& world, const Vector2f& centre, float radius, const Physics2DQueryFilter& filter,
                      std::vector<Collider2D*>& out)
{
    // Written as a negated comparison so that a NaN radius also takes the point path, like zero,
    // negative and very small ones.
    if (!(radius >= kPointRadius))
    {
        OverlapPointAll(world, centre, filter, out);
        return;
    }
    out.clear();
    b2CircleShape circle;
    circle.m_p.Set(centre.x, centre.y);
    circle.m_radius = radius;
    QueryShape(world, circle, filter, out);
}

void OverlapAreaAll(const b2World& world, const Vector2f& pointA, const Vector2f& pointB, const Physics2DQueryFilter& filter,
                    std::vector<Collider2D*>& out)
{
    out.clear();
    // A NaN or infinite corner gives an empty result, since the list is already cleared.
    if (!std::isfinite(pointA.x) || !std::isfinite(pointA.y) || !std::isfinite(pointB.x) || !std::isfinite(pointB.y))
        return;
    // The corners may come in any order: (3, 1) and (1, 4) give lower (1, 1) and upper (3, 4),
    // hence half extents (1, 1.5) around the centre (2, 2.5).
    const b2Vec2 lower(std::min(pointA.x, pointB.x), std::min(pointA.y, pointB.y));
    const b2Vec2 upper(std::max(pointA.x, pointB.x), std::max(pointA.y, pointB.y));
    // A zero-width area is still a valid box for the library's distance (a segment with skin).
    const b2Vec2 half = 0.5f * (upper - lower);
    b2PolygonShape area;
    box2d_adapter::SetAsBox(area, std::max(half.x, b2_epsilon), std::max(half.y, b2_epsilon), 0.5f * (lower + upper), 0.0f);
    QueryShape(world, area, filter, out);
}
}
