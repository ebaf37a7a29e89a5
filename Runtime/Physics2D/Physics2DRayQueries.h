#pragma once

#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Physics2D/Physics2DQueryFilter.h"

#include <box2d/box2d.h>

#include <vector>

class Ray;

// The ray queries of the 2D world: line segments and rays through the plane, and a 3D ray
// against the colliders' own z planes. Each collider is hit once (its nearest hit); hits come
// sorted nearest first. Main thread only.
namespace physics2d_ray
{
// How far a ray of infinite distance reaches; its fractions are then multiplied by it, so they
// measure the distance along the ray.
inline constexpr float kInfiniteDistance = 100000.0f;
// Squared lengths up to this are no segment (2^-46).
inline constexpr float kSquaredSegmentEpsilon = 1.4210855e-14f;

// Every collider on the segment, by fraction. With `startInColliders` the colliders containing
// the start come first (fraction 0, centroid and point at the start, the normal pointing back
// along the segment), in depth order.
void LinecastAll(const b2World& world, const Vector2f& start, const Vector2f& end, const Physics2DQueryFilter& filter,
                 bool startInColliders, std::vector<RaycastHit2D>& out);
// The same along the normalised direction over `distance` (infinite: kInfiniteDistance, with
// the fractions scaled by it).
void RaycastAll(const b2World& world, const Vector2f& origin, const Vector2f& direction, float distance,
                const Physics2DQueryFilter& filter, bool startInColliders, std::vector<RaycastHit2D>& out);
// The colliders whose shape contains the ray's crossing with the collider's z plane, in the
// order the ray reaches those planes. Distance and fraction are both the distance along the ray
// (divided by `distance` when it is finite).
void GetRayIntersectionAll(const b2World& world, const Ray& ray, float distance, int layerMask, std::vector<RaycastHit2D>& out);

// The direction normalised; a zero direction stays zero.
Vector2f NormalizedDirection(const Vector2f& direction);
// Multiplies the fractions by kInfiniteDistance when `distance` was infinite.
void ScaleInfiniteFractions(float distance, std::vector<RaycastHit2D>& hits);
}
