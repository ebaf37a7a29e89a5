#pragma once
// A geometry as a core and a radius: a sphere's centre point, a capsule's segment, a box with no
// radius. Distances between cores give every geometric query. Internal to the layer.

#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/MathTypes.h"

namespace PhysicsSDK {

struct GeometryCore
{
    enum Kind { kPoint, kSegment, kBox } kind = kPoint;
    Vec3 a, b;          // the point, or the segment's ends (world)
    Transform pose;     // the box's pose
    Vec3 halfExtents;   // the box's
    float radius = 0;

    static GeometryCore Of(const Geometry& geometry, const Transform& pose, float inflation = 0.0f);
    GeometryCore translated(const Vec3& offset) const;
    float boundingRadius() const;
    Vec3 center() const;
};

struct ClosestPoints
{
    float distance = 0;   // between the cores; 0 when they overlap
    Vec3 onA, onB;
};

ClosestPoints CoreDistance(const GeometryCore& a, const GeometryCore& b);

} // namespace PhysicsSDK
