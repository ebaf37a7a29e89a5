#include "External/PhysicsSDK/GeometryCore.h"

#include "External/PhysicsSDK/BulletConvert.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace PhysicsSDK {

namespace {

float Clamp(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

Vec3 ClosestOnBox(const Vec3& p, const GeometryCore& box)
{
    const Vec3 local = box.pose.transformInv(p);
    const Vec3 clamped(Clamp(local.x, -box.halfExtents.x, box.halfExtents.x),
                       Clamp(local.y, -box.halfExtents.y, box.halfExtents.y),
                       Clamp(local.z, -box.halfExtents.z, box.halfExtents.z));
    return box.pose.transform(clamped);
}

// Closest points of two segments (after the usual clamped parametric solution).
ClosestPoints SegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2)
{
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    float s = 0, t = 0;
    if (a <= 1e-20f && e <= 1e-20f)
        s = t = 0;
    else if (a <= 1e-20f)
        t = Clamp(f / e, 0, 1);
    else
    {
        const float c = d1.dot(r);
        if (e <= 1e-20f)
            s = Clamp(-c / a, 0, 1);
        else
        {
            const float b = d1.dot(d2);
            const float denom = a * e - b * b;
            s = denom > 0 ? Clamp((b * f - c * e) / denom, 0, 1) : 0;
            t = (b * s + f) / e;
            if (t < 0)
            {
                t = 0;
                s = Clamp(-c / a, 0, 1);
            }
            else if (t > 1)
            {
                t = 1;
                s = Clamp((b - c) / a, 0, 1);
            }
        }
    }
    ClosestPoints out;
    out.onA = p1 + d1 * s;
    out.onB = p2 + d2 * t;
    out.distance = (out.onA - out.onB).magnitude();
    return out;
}

// The distance from a segment to a box is convex along the segment: golden-section search.
ClosestPoints SegmentBox(const Vec3& a, const Vec3& b, const GeometryCore& box)
{
    if (a == b)
    {
        ClosestPoints out;
        out.onA = a;
        out.onB = ClosestOnBox(a, box);
        out.distance = (out.onA - out.onB).magnitude();
        return out;
    }
    auto at = [&](float t) { return a + (b - a) * t; };
    auto dist = [&](float t) { const Vec3 p = at(t); return (p - ClosestOnBox(p, box)).magnitudeSquared(); };
    float lo = 0, hi = 1;
    const float g = 0.6180339887f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = dist(x1), f2 = dist(x2);
    for (int i = 0; i < 80 && hi - lo > 1e-9f; ++i)
    {
        if (f1 <= f2)
        {
            hi = x2; x2 = x1; f2 = f1; x1 = hi - g * (hi - lo); f1 = dist(x1);
        }
        else
        {
            lo = x1; x1 = x2; f1 = f2; x2 = lo + g * (hi - lo); f2 = dist(x2);
        }
    }
    float best = (lo + hi) * 0.5f;
    for (float t : {0.0f, 1.0f})
        if (dist(t) < dist(best))
            best = t;
    ClosestPoints out;
    out.onA = at(best);
    out.onB = ClosestOnBox(out.onA, box);
    out.distance = (out.onA - out.onB).magnitude();
    return out;
}

// Separating-axis test of two boxes (faces of each and the nine edge cross products).
bool BoxesOverlap(const GeometryCore& A, const GeometryCore& B)
{
    const Vec3 ax[3] = {A.pose.rotate({1, 0, 0}), A.pose.rotate({0, 1, 0}), A.pose.rotate({0, 0, 1})};
    const Vec3 bx[3] = {B.pose.rotate({1, 0, 0}), B.pose.rotate({0, 1, 0}), B.pose.rotate({0, 0, 1})};
    const Vec3 t = B.pose.p - A.pose.p;
    auto separated = [&](const Vec3& axis) {
        const float len2 = axis.magnitudeSquared();
        if (len2 < 1e-12f)
            return false;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i)
        {
            ra += A.halfExtents[i] * std::fabs(ax[i].dot(axis));
            rb += B.halfExtents[i] * std::fabs(bx[i].dot(axis));
        }
        return std::fabs(t.dot(axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(ax[i]) || separated(bx[i]))
            return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(ax[i].cross(bx[j])))
                return false;
    return true;
}

// Two separated boxes: Bullet's GJK on boxes without margin.
ClosestPoints BoxBox(const GeometryCore& A, const GeometryCore& B)
{
    ClosestPoints out;
    if (BoxesOverlap(A, B))
    {
        out.onA = out.onB = (A.pose.p + B.pose.p) * 0.5f;
        return out;
    }
    btBoxShape boxA(ToBt(A.halfExtents));
    btBoxShape boxB(ToBt(B.halfExtents));
    boxA.setMargin(0);
    boxB.setMargin(0);
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(&boxA, &boxB, &simplex, nullptr);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ToBt(A.pose);
    input.m_transformB = ToBt(B.pose);
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    if (!result.m_hasResult)
    {
        out.onA = out.onB = (A.pose.p + B.pose.p) * 0.5f;
        return out;
    }
    out.distance = std::max(0.0f, float(result.m_distance));
    out.onB = FromBt(result.m_pointInWorld);
    out.onA = out.onB + FromBt(result.m_normalOnBInWorld) * out.distance;
    return out;
}

ClosestPoints Swap(ClosestPoints c)
{
    std::swap(c.onA, c.onB);
    return c;
}

} // namespace

GeometryCore GeometryCore::Of(const Geometry& geometry, const Transform& pose, float inflation)
{
    GeometryCore c;
    c.pose = pose;
    c.a = c.b = pose.p;
    switch (geometry.getType())
    {
    case GeometryType::eSPHERE: c.radius = static_cast<const SphereGeometry&>(geometry).radius; break;
    case GeometryType::eCAPSULE: {
        const CapsuleGeometry& g = static_cast<const CapsuleGeometry&>(geometry);
        c.kind = kSegment;
        c.radius = g.radius;
        c.a = pose.transform(Vec3(-g.halfHeight, 0, 0));
        c.b = pose.transform(Vec3(g.halfHeight, 0, 0));
        break;
    }
    case GeometryType::eBOX:
        c.kind = kBox;
        c.halfExtents = static_cast<const BoxGeometry&>(geometry).halfExtents;
        break;
    default: break;
    }
    c.radius += inflation;
    return c;
}

GeometryCore GeometryCore::translated(const Vec3& offset) const
{
    GeometryCore c = *this;
    c.a += offset;
    c.b += offset;
    c.pose.p += offset;
    return c;
}

Vec3 GeometryCore::center() const
{
    return kind == kBox ? pose.p : (a + b) * 0.5f;
}

float GeometryCore::boundingRadius() const
{
    return kind == kBox ? halfExtents.magnitude() + radius : (b - a).magnitude() * 0.5f + radius;
}

ClosestPoints CoreDistance(const GeometryCore& A, const GeometryCore& B)
{
    if (A.kind == GeometryCore::kBox && B.kind == GeometryCore::kBox)
        return BoxBox(A, B);
    if (B.kind == GeometryCore::kBox)
        return SegmentBox(A.a, A.b, B);   // a point is a segment of length 0
    if (A.kind == GeometryCore::kBox)
        return Swap(SegmentBox(B.a, B.b, A));
    return SegmentSegment(A.a, A.b, B.a, B.b);
}

} // namespace PhysicsSDK
