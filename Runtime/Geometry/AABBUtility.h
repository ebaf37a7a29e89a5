#pragma once

// Queries and transforms of axis-aligned boxes. Pure functions of their arguments, callable
// from any thread.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/MinMaxAABB.h"

class Matrix4x4f;
struct Quaternionf;

// Squared distance from point to the box; 0 inside or on a face.
float CalculateSqrDistance(const Vector3f& point, const AABB& box);

// The nearest point of the box and the squared distance to it. A point inside (distance
// exactly 0) is returned unchanged.
void CalculateClosestPoint(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance);

// True when, on every axis, inner.min >= outer.min and inner.max <= outer.max (equal faces
// count as contained).
bool IsContainedInAABB(const AABB& inner, const AABB& outer);

// The box of the transformed box, fast form: centre transformed as a point (upper 3x4, no
// division by w), extent_i = sum over j of |m(i, j) extent_j|. Exact for affine matrices:
// the result is the box of the eight transformed corners up to rounding. input may be output.
void TransformAABB(const AABB& box, const Matrix4x4f& matrix, AABB& result);

// The same for a rotation (used without normalising) and a translation.
void TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result);

// The box brought back into the space of that rotation and translation.
void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result);

// The exact box of the eight corners transformed as points (upper 3x4, no division by w).
// input may be output.
void TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix, AABB& result);
void TransformAABBSlow(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& result);
