#pragma once

// Boolean and distance tests of rays, planes, spheres, boxes and plane sets (frustums). Pure
// functions of their arguments, callable from any thread.
//
// Which tests count touching as meeting is part of the contract: the exclusive AABB test needs
// a strict overlap, the inclusive one and the MinMaxAABB form accept touching faces; plane-set
// tests pass a box that just touches a plane from behind.

#include <cstdint>
#include <emmintrin.h>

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
inline bool IntersectAABBPlaneBoundsOptimized(const AABB& box, const Vector4f* blocks, int paddedCount);
// sphere = (centre, radius): true unless it is wholly behind one plane (distance < -radius).
inline bool IntersectSpherePlaneBoundsOptimized(const Vector4f& sphere, const Vector4f* blocks, int paddedCount);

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

// The two block tests run once per object in the culling loops: defined here so that those
// loops inline them rather than call across the library for every box.
namespace intersection_detail
{
// dot(normal, centre) + distance for four planes, summed in the order of Plane::GetDistanceToPoint.
inline __m128 PlaneDistances(const Vector4f* block, __m128 cx, __m128 cy, __m128 cz)
{
    __m128 dist = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(block[0].GetPtr()), cx), _mm_mul_ps(_mm_loadu_ps(block[1].GetPtr()), cy));
    dist = _mm_add_ps(dist, _mm_mul_ps(_mm_loadu_ps(block[2].GetPtr()), cz));
    return _mm_add_ps(dist, _mm_loadu_ps(block[3].GetPtr()));
}

inline __m128 Abs(__m128 v)
{
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
}
}

inline bool IntersectAABBPlaneBoundsOptimized(const AABB& box, const Vector4f* blocks, int paddedCount)
{
    using intersection_detail::Abs;
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
    const __m128 zero = _mm_setzero_ps();
    for (int block = 0; block < paddedCount; block += 4)
    {
        const Vector4f* b = blocks + block;
        const __m128 dist = intersection_detail::PlaneDistances(b, cx, cy, cz);
        __m128 reach = _mm_add_ps(_mm_mul_ps(Abs(_mm_loadu_ps(b[0].GetPtr())), ex), _mm_mul_ps(Abs(_mm_loadu_ps(b[1].GetPtr())), ey));
        reach = _mm_add_ps(reach, _mm_mul_ps(Abs(_mm_loadu_ps(b[2].GetPtr())), ez));
        if (_mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(dist, reach), zero)) != 0)
            return false;
    }
    return true;
}

inline bool IntersectSpherePlaneBoundsOptimized(const Vector4f& sphere, const Vector4f* blocks, int paddedCount)
{
    const __m128 cx = _mm_set1_ps(sphere.x), cy = _mm_set1_ps(sphere.y), cz = _mm_set1_ps(sphere.z);
    const __m128 minusRadius = _mm_set1_ps(-sphere.w);
    for (int block = 0; block < paddedCount; block += 4)
    {
        const __m128 dist = intersection_detail::PlaneDistances(blocks + block, cx, cy, cz);
        if (_mm_movemask_ps(_mm_cmplt_ps(dist, minusRadius)) != 0)
            return false;
    }
    return true;
}
