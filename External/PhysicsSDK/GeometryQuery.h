#pragma once
// Queries on single geometries at given poses, without a scene.
//
// Exact for boxes, spheres and capsules: a sphere is a point and a capsule a segment, each with
// a radius, so every question reduces to distances between points, segments and boxes. Sweeps
// find the first contact along the direction on that distance, which is convex in the distance
// travelled; they are exact to about 1e-6 of the distance searched. Height fields answer boxes,
// spheres and capsules against their cells' triangles, solid below the surface over the grid
// (HeightFieldQuery.h); convex and triangle meshes answer them and hulls against their
// triangles, a hull solid, a triangle mesh a surface met from the front (MeshQuery.h). A hull
// swept or tested against a box, sphere, capsule or hull is measured by GJK. A triangle mesh or a
// height field is never swept, and two of them never overlap (false).

#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/MathTypes.h"
#include "External/PhysicsSDK/QueryTypes.h"

#include <cstdint>

namespace PhysicsSDK {

class GeometryQuery
{
public:
    // Fills at most maxHits hits (this layer reports one per shape); returns how many. An origin
    // inside the geometry gives distance 0 (see RaycastHit).
    static uint32_t raycast(const Vec3& origin, const Vec3& unitDir, const Geometry& geometry, const Transform& pose,
                            float maxDist, HitFlags hitFlags, uint32_t maxHits, RaycastHit* rayHits,
                            bool anyHit = false);
    // Whether the two geometries overlap (touching counts).
    static bool overlap(const Geometry& geometry0, const Transform& pose0, const Geometry& geometry1,
                        const Transform& pose1);
    // Moves geometry0 from pose0 along unitDir up to maxDist against geometry1 at pose1. inflation
    // grows geometry0 by that distance.
    static bool sweep(const Vec3& unitDir, float maxDist, const Geometry& geometry0, const Transform& pose0,
                      const Geometry& geometry1, const Transform& pose1, SweepHit& sweepHit,
                      HitFlags hitFlags = HitFlag::eDEFAULT, float inflation = 0.0f);
    // Distance from the point to the geometry (0 inside), with the closest point.
    static float pointDistance(const Vec3& point, const Geometry& geometry, const Transform& pose,
                               Vec3* closestPoint = nullptr);
    // The box around the geometry, its extents scaled by inflation about the centre.
    static Bounds3 getWorldBounds(const Geometry& geometry, const Transform& pose, float inflation = 1.01f);
};

} // namespace PhysicsSDK
