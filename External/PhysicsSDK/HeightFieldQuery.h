#pragma once
// Queries of single geometries against a height-field shape, for GeometryQuery. Internal to the
// layer.
//
// The surface is the upper side of the cells' triangles over the grid; beneath it, within the
// grid, the field is solid: a core that starts below the surface overlaps it. Rays hit the upper
// side only; sweeps meet the triangles, so a core beside the grid and below the surface passes
// under it. Outside the grid nothing is hit.

#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/GeometryCore.h"
#include "External/PhysicsSDK/MathTypes.h"

#include <cstdint>

namespace PhysicsSDK {

bool RayHeightField(const Vec3& origin, const Vec3& dir, const HeightFieldGeometry& g, const Transform& pose,
                    float maxDist, Contact& out, uint32_t& face);
// The core (world) touches the surface or lies below it.
bool OverlapHeightField(const GeometryCore& core, const HeightFieldGeometry& g, const Transform& pose);
// The core (world) moved along unitDir up to maxDist: the first contact with the surface; an
// overlap at the start is distance 0 with the normal against the motion.
bool SweepHeightField(const GeometryCore& core, const Vec3& unitDir, float maxDist, const HeightFieldGeometry& g,
                      const Transform& pose, Contact& out, uint32_t& face);
// From the point to the nearest point of the surface; 0 on or below it.
float PointDistanceHeightField(const Vec3& point, const HeightFieldGeometry& g, const Transform& pose, Vec3& closest);

} // namespace PhysicsSDK
