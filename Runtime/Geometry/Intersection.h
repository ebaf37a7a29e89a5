#pragma once

// Boolean and distance tests of rays, planes, spheres, boxes and plane sets (frustums). Pure
// functions of their arguments, callable from any thread.
//
// Which tests count touching as meeting is part of the contract: the exclusive AABB test needs
// a strict overlap, the inclusive one and the MinMaxAABB form accept touching faces; plane-set
// tests pass a box that just touches a plane from behind.

#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

// Two-sided ray-triangle test; a hit at t >= 0 (t = 0 counts) writes t when outT is given.
// A triangle seen edge-on or degenerate (|det| < 1e-6) is missed.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* outT = nullptr);

// Slab test: true when the ray meets the box ahead of its origin; outNear is negative when the
// origin is inside. A direction component of 0 meets the box only when the origin lies within
// (or on a face of) that slab; so a zero-length direction only meets a box holding the origin.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear, float& outFar);

// Overlap with positive volume on every axis; touching faces do not count.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Overlap or touching.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
// Overlap or touching.
bool IntersectAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b);
// False when the boxes do not meet; else true and their overlap box.
bool IntersectionAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB* outBox);

// Squared distance from the sphere's centre to the box strictly below radius squared.
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);

// The sphere against the box placed by matrix. transformType as the transform hierarchy gives it:
// 0 no scale; with kTransformTypeNonUniformScale set non-uniform scale; any other non-zero value
// (uniform scale, possibly with kTransformTypeOddNegativeScale) uniform scale.
bool IntersectTransformedAABBSphere(const AABB& box, const Matrix4x4f& matrix, TransformType transformType, const Sphere& sphere);

// True unless the box is wholly behind one of the planes whose bit is set in mask (bit i selects
// planes[i]). An empty mask gives true.
bool IntersectAABBFrustum(const AABB& box, const Plane* planes, std::uint32_t mask);
// True unless the box is wholly behind one of the first count planes; count < 1 gives true.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count);
// IntersectAABBPlaneBounds with 6 planes.
bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6]);
// IntersectAABBFrustum with the first count planes (mask 0x3f for 6); count < 1 gives true.
bool TestPlanesAABB(const Plane* planes, int count, const AABB& box);

// Regroups planes four at a time into blocks of four vectors: the normals' x, their y, their z
// and the distances. A block running past the last plane repeats the last plane. outBlocks
// must hold the returned padded count of vectors: (count + 3) rounded down to a multiple of 4,
// or 0 for a count below 1.
int PrepareOptimizedPlanes(const Plane* planes, int count, Vector4f* outBlocks);
// As IntersectAABBPlaneBounds, four planes per step over prepared blocks.
bool IntersectAABBPlaneBoundsOptimized(const AABB& box, const Vector4f* blocks, int paddedCount);
// sphere = (centre, radius): true unless it is wholly behind one plane (distance < -radius).
bool IntersectSpherePlaneBoundsOptimized(const Vector4f& sphere, const Vector4f* blocks, int paddedCount);

// 0 when the point (w ignored) is on the positive side of every plane; else its distance to the
// nearest plane it lies behind.
float PointDistanceToFrustum(const Vector4f& point, const Plane* planes, int count);

// True when the ray meets the plane at t > 0. A ray parallel to the plane (|dir . normal| <=
// 1e-6) gives false and leaves outT unwritten; otherwise t is written even when it is not
// positive.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& outT);

// True and the crossing point when the segment p1-p2 crosses the plane (an end point on the
// plane counts); a segment parallel to it (|d . normal| <= 1e-6) gives false.
bool IntersectSegmentPlane(const Vector3f& p1, const Vector3f& p2, const Plane& plane, Vector3f* outPoint);
