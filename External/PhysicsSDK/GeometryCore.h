#pragma once
// A geometry as a core and a radius: a sphere's centre point, a capsule's segment, a box or a
// convex mesh's hull with no radius. Distances between cores give every geometric query; those
// of hulls come from Bullet's GJK (and its EPA where they meet). Internal to the layer.

#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/MathTypes.h"

#include <memory>

class btConvexHullShape;

namespace PhysicsSDK {

class CollisionMesh;

struct GeometryCore
{
    enum Kind { kPoint, kSegment, kBox, kHull } kind = kPoint;
    Vec3 a, b;          // the point, or the segment's ends (world)
    Transform pose;     // the box's or the hull's pose
    Vec3 halfExtents;   // the box's
    const CollisionMesh* hull = nullptr;   // the hull's vertices, scaled by hullScale in its pose
    MeshScale hullScale;
    std::shared_ptr<const btConvexHullShape> hullShape;   // those vertices as Bullet's shape, no margin
    float radius = 0;

    static GeometryCore Of(const Geometry& geometry, const Transform& pose, float inflation = 0.0f);
    GeometryCore translated(const Vec3& offset) const;
    // The same core seen from a frame: its points and pose taken through the frame's inverse.
    GeometryCore inFrame(const Transform& frame) const;
    // The box around the core and its radius, in the core's own frame of reference.
    Bounds3 bounds() const;
    float boundingRadius() const;
    Vec3 center() const;
};

// Where a moving geometry first meets another: the distance travelled, the point and the normal
// on the other's surface.
struct Contact
{
    float distance = 0;
    Vec3 position;
    Vec3 normal;
};

struct ClosestPoints
{
    float distance = 0;   // between the cores; 0 when they overlap
    Vec3 onA, onB;
};

ClosestPoints CoreDistance(const GeometryCore& a, const GeometryCore& b);
// The core's closest points (onA) to the solid triangle (p0, p1, p2) (onB); 0 where they meet.
ClosestPoints CoreTriangleDistance(const GeometryCore& core, const Vec3& p0, const Vec3& p1, const Vec3& p2);

} // namespace PhysicsSDK

namespace PhysicsSDK {

// A distance in [0, tMax] where the gap is at its least, by golden section over the gap, which is
// convex in the distance travelled. The search stops at the first distance found where the cores
// touch: the gap is zero all along an overlap, and a search that went on would close in on the
// overlap's edge, where the gap rounds to just above zero and the contact would be lost.
template <class GapAt>
float DistanceOfLeastGap(const GapAt& gapAt, float tMax)
{
    float lo = 0, hi = tMax;
    const float g = 0.6180339887f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = gapAt(x1), f2 = gapAt(x2);
    for (int i = 0; i < 100 && hi - lo > tMax * 1e-7f; ++i)
    {
        if (f1 <= 0)
            return x1;
        if (f2 <= 0)
            return x2;
        if (f1 <= f2)
        {
            hi = x2; x2 = x1; f2 = f1; x1 = hi - g * (hi - lo); f1 = gapAt(x1);
        }
        else
        {
            lo = x1; x1 = x2; f1 = f2; x2 = lo + g * (hi - lo); f2 = gapAt(x2);
        }
    }
    if (f1 <= 0)
        return x1;
    if (f2 <= 0)
        return x2;
    const float tMin = (lo + hi) * 0.5f;
    return gapAt(tMax) < gapAt(tMin) ? tMax : tMin;
}

// The first distance in [0, tMax] where a gap convex in the distance travelled closes: the least
// gap found, then the first root before it by bisection. `touch` is where the gap is closed,
// `apart` the last distance found still apart (the closest points there give the normal).
template <class GapAt>
bool FirstTouch(const GapAt& gapAt, float tMax, float& touch, float& apart)
{
    const float tMin = DistanceOfLeastGap(gapAt, tMax);
    if (gapAt(tMin) > 0)
        return false;
    float lo = 0;
    float hi = tMin;
    for (int i = 0; i < 64 && hi - lo > tMax * 1e-7f; ++i)
    {
        const float mid = (lo + hi) * 0.5f;
        (gapAt(mid) > 0 ? lo : hi) = mid;
    }
    touch = hi;
    apart = lo;
    return true;
}

} // namespace PhysicsSDK
