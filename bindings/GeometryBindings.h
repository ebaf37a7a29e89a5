#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Vector3.h"

// Native bodies of the internal calls of the script-side Bounds. The box, the point and the
// ray arrive by address with the script layouts (AABB is centre then extents, Ray origin then
// direction, as the script structs are); results go through the return value or the trailing
// reference. Pure functions of their arguments, callable from any thread; none raises.

// Faces count as inside; a point with a NaN coordinate is outside.
bool Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains(const AABB& box, const Vector3f& point);
// 0 inside or on a face.
float Bounds_CUSTOM_INTERNAL_CALL_Internal_SqrDistance(const AABB& box, const Vector3f& point);
// Whether the ray meets the box ahead of its origin; distance is the entry distance (negative
// when the origin is inside), and 0 on a miss.
bool Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay(const Ray& ray, const AABB& box, float& distance);
// The nearest point of the box; a point inside comes back unchanged.
void Bounds_CUSTOM_INTERNAL_CALL_Internal_GetClosestPoint(const AABB& box, const Vector3f& point, Vector3f& value);
