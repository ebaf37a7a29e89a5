#pragma once
// Queries of boxes, spheres, capsules and hulls against convex and triangle mesh shapes, for
// GeometryQuery. Internal to the layer.
//
// A triangle mesh is a surface: a core overlaps it where it touches one of its triangles. A
// convex mesh is solid: a core inside its hull overlaps it too. The triangles near a query come
// from the triangle mesh's tree (the one Bullet built at creation), so a query over a large mesh
// tests only the triangles under its box; a hull's few triangles are taken by their bounds.
//
// Sweeps: an overlap at the start answers distance 0 with the normal against the motion. A
// triangle mesh's triangles are met from their front only (the side their winding faces, after
// the mesh scale) unless the geometry is double sided or the query asks for both sides
// (eMESH_BOTH_SIDES): a triangle whose front faces along the motion is passed through, and one
// the core starts on does not hold it. The hit names the triangle's face in the cooked
// description (the remap); a hull's hits name none (0xFFFFFFFF).
//
// A triangle mesh is swept as its triangles, each a flat hull. The same front rule holds the
// other way round: a triangle leads the motion when its front faces along it (the side that
// meets what lies ahead), and only leading triangles meet anything unless the geometry is double
// sided or the query asks for both sides.

#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/GeometryCore.h"
#include "External/PhysicsSDK/MathTypes.h"
#include "External/PhysicsSDK/QueryTypes.h"

#include <cstdint>

namespace PhysicsSDK {

bool IsMeshGeometry(const Geometry& geometry);
// Against the triangles' front faces only, unless double sided; an origin inside a hull answers
// distance 0. (u, v) are the hit's barycentric weights of the triangle's second and third vertex
// as the mesh stores them, whatever the scale. Rays on a triangle mesh walk its tree.
bool RaycastMesh(const Vec3& origin, const Vec3& unitDir, const Geometry& mesh, const Transform& pose, float maxDist,
                 Contact& out, uint32_t& face, float& u, float& v);
// The core (world) against the convex or triangle mesh geometry at its pose.
bool OverlapMesh(const GeometryCore& core, const Geometry& mesh, const Transform& pose);
bool SweepMesh(const GeometryCore& core, const Vec3& unitDir, float maxDist, const Geometry& mesh, const Transform& pose,
               HitFlags hitFlags, Contact& out, uint32_t& face);

// What a swept triangle meets: one core swept against the other geometry, no further than maxDist.
struct CoreSweep
{
    virtual bool sweep(const GeometryCore& core, float maxDist, Contact& out, uint32_t& face) const = 0;

protected:
    ~CoreSweep() = default;
};

// The triangle mesh geometry at its pose swept along unitDir: the leading triangles that can
// reach the world box `target` within maxDist, each as a core of the inflation's radius, swept
// by `against`; the nearest contact wins, ties to the triangle first in the mesh's order.
bool SweepTriangleMesh(const Geometry& mesh, const Transform& pose, const Vec3& unitDir, float maxDist, float inflation,
                       HitFlags hitFlags, const Bounds3& target, const CoreSweep& against, Contact& out, uint32_t& face);

} // namespace PhysicsSDK
