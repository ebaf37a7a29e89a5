/*
 * Answers whether rays, segments, spheres and boxes meet each other or a set of planes.
 * Box-against-plane tests share one helper that compares the centre's signed distance with the
 * box's reach along the normal, and the mask, count and six-plane forms differ in how they choose
 * planes. Sphere-against-placed-box tests split by scale type: uniform scale moves the sphere into
 * box space, non-uniform scale measures gaps in world space. Nothing is kept between calls.
 */
#include "Runtime/Geometry/Intersection.h"

#include <cmath>
#include <emmintrin.h>
#include <limits>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
constexpr float kRayTriangleEpsilon = 1e-6f;
constexpr float kRayPlaneEpsilon = 1e-6f;
// Compared with the cosine between unit axes: 0.0001 is about 0.006 degrees away from a right
// angle.
constexpr float kSkewThreshold = 0.0001f;

// Box "reach" along a plane normal: how far the box extends towards the plane's back side.
float ReachAlong(const Vector3f& normal, const Vector3f& extent)
{
    // The absolute values pick the corner furthest along the normal without visiting all eight.
    // Normal (0.6, 0.8, 0) and extent (1, 2, 3) give 0.6 + 1.6 = 2.2.
    return std::fabs(normal.x) * extent.x + std::fabs(normal.y) * extent.y + std::fabs(normal.z) * extent.z;
}

bool IsBoxBehindPlane(const AABB& box, const Plane& plane)
{
    const float dist = plane.GetDistanceToPoint(box.m_Center);
    // With the centre at distance -2, a reach of 1 gives -1, wholly behind; a reach of 2 gives 0,
    // touching, which is not behind.
    return dist + ReachAlong(plane.normal, box.m_Extent) < 0.0f;
}
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* outT)
{
    // Solves origin + t direction = a + u e1 + v e2 by triple products. For a = (0,0,0), b =
    // (1,0,0), c = (0,1,0) and a ray from (0.25, 0.25, -1) along +z, det is -1, u and v are 0.25
    // and t is 1.
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < kRayTriangleEpsilon)
        return false;
    const Vector3f s = ray.m_Origin - a;
    // Dividing by the signed det, rather than rejecting a negative one, is what makes the test
    // two-sided.
    const float u = Dot(s, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.m_Direction, q) / det;
    // v > 1 needs no check of its own: u is at least 0 here, so u + v > 1 covers it.
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float t = Dot(e2, q) / det;
    if (t < 0.0f)
        return false;
    if (outT != nullptr)
        *outT = t;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear, float& outFar)
{
    const Vector3f d = box.m_Center - ray.m_Origin;
    // Starts as the whole line; each axis narrows the interval to the part inside its slab. A
    // zero-length direction from inside the box leaves both infinities in place, and they are
    // returned.
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        const float direction = ray.m_Direction[axis];
        if (direction == 0.0f)
        {
            // Parallel to this slab: by float rules the slab distances are both -infinity or
            // both +infinity when the origin lies outside it (no hit) and of opposite signs
            // when inside (no limit). An origin exactly on a face would make one of them 0/0;
            // it counts as inside, touching being a hit.
            if (std::fabs(d[axis]) > box.m_Extent[axis])
                return false;
            continue;
        }
        const float t1 = (d[axis] - box.m_Extent[axis]) / direction;
        const float t2 = (d[axis] + box.m_Extent[axis]) / direction;
        // A negative direction component swaps entry and exit. Centre offset 5, extent 1 and
        // direction -1 give t1 = -4 and t2 = -6, so the interval is -6 to -4.
        const float lo = t1 < t2 ? t1 : t2;
        const float hi = t1 < t2 ? t2 : t1;
        if (lo > tNear)
            tNear = lo;
        if (hi < tFar)
            tFar = hi;
        // Either the slabs have no common stretch of the ray, or that stretch ends behind the
        // origin. The outputs stay unwritten in both cases.
        if (tNear > tFar || tFar < 0.0f)
            return false;
    }
    outNear = tNear;
    outFar = tFar;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear)
{
    float tFar;
    return IntersectRayAABB(ray, box, outNear, tFar);
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // Written as a negated "less than" so that a NaN in either box counts as no overlap.
        if (!(std::fabs(b.m_Center[axis] - a.m_Center[axis]) < a.m_Extent[axis] + b.m_Extent[axis]))
            return false;
    }
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!(std::fabs(b.m_Center[axis] - a.m_Center[axis]) <= a.m_Extent[axis] + b.m_Extent[axis]))
            return false;
    }
    return true;
}

bool IntersectAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (a.m_Min[axis] > b.m_Max[axis] || a.m_Max[axis] < b.m_Min[axis])
            return false;
    }
    return true;
}

bool IntersectionAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB* outBox)
{
    if (!IntersectAABBAABB(a, b))
        return false;
    // The larger minimum and the smaller maximum on each axis. Boxes that merely touch give an
    // overlap box of zero thickness there.
    for (int axis = 0; axis < 3; ++axis)
    {
        outBox->m_Min[axis] = a.m_Min[axis] > b.m_Min[axis] ? a.m_Min[axis] : b.m_Min[axis];
        outBox->m_Max[axis] = a.m_Max[axis] < b.m_Max[axis] ? a.m_Max[axis] : b.m_Max[axis];
    }
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    // Strict, so a sphere just touching the box misses, and one of radius 0 misses even inside it,
    // since 0 < 0 is false.
    return CalculateSqrDistance(sphere.m_Center, box) < sphere.m_Radius * sphere.m_Radius;
}

namespace
{
bool IntersectUniformScaledAABBSphere(const AABB& box, const Matrix4x4f& matrix, TransformType transformType, const Sphere& sphere)
{
    // The X column alone gives the scale, which relies on the three columns having equal length.
    const float s = transformType == kTransformTypeNoScale ? 1.0f : 1.0f / Magnitude(matrix.GetAxisX());
    const Vector3f offset = sphere.m_Center - matrix.GetPosition();
    // Upper 3x3 transposed times the offset: the dot products with the columns.
    Vector3f local(Dot(matrix.GetAxisX(), offset), Dot(matrix.GetAxisY(), offset), Dot(matrix.GetAxisZ(), offset));
    // Applied twice because the scale entered twice, once in the offset and once in the columns.
    // At scale 2, a box-space coordinate of 3 is an offset of 6 and a dot product of 12; halving
    // twice restores 3.
    local = local * s;
    local = local * s;
    const float radius = sphere.m_Radius * s;
    return CalculateSqrDistance(local, box) < radius * radius;
}

bool IntersectNonUniformScaledAABBSphere(const AABB& box, const Matrix4x4f& matrix, const Sphere& sphere)
{
    const Vector3f boxCenter = matrix.MultiplyPoint3(box.m_Center);
    const Vector3f toSphere = sphere.m_Center - boxCenter;
    const float sqrRadius = sphere.m_Radius * sphere.m_Radius;
    // Early accept: the sphere holds the centre of the placed box.
    if (SqrMagnitude(toSphere) < sqrRadius)
        return true;

    const Vector3f columns[3] = { matrix.GetAxisX(), matrix.GetAxisY(), matrix.GetAxisZ() };
    Vector3f axes[3];
    float scales[3];
    for (int i = 0; i < 3; ++i)
    {
        scales[i] = Magnitude(columns[i]);
        // A column of length 0 stays a zero vector instead of being divided by 0.
        axes[i] = scales[i] > 0.0f ? columns[i] / scales[i] : columns[i];
    }

    const float skew = std::fmax(std::fabs(Dot(axes[0], axes[1])),
        std::fmax(std::fabs(Dot(axes[1], axes[2])), std::fabs(Dot(axes[2], axes[0]))));
    const bool skewed = skew > kSkewThreshold;
    if (skewed)
    {
        // Face normals of the skewed box: the dual basis of its axes, i.e. the columns of the
        // inverse-transpose of the basis (the rows of its inverse). Normal i is perpendicular
        // to the two other axes, so the slab test below measures true distances to faces.
        // (Taking the rows of the inverse-transpose instead gives vectors that are not face
        // normals and misses spheres touching a slanted face.)
        Matrix4x4f basis;
        basis.SetBasis(axes[0], axes[1], axes[2]);
        InvertMatrix4x4_General3D(basis.GetPtr(), basis.GetPtr());
        basis.Transpose();
        for (int i = 0; i < 3; ++i)
        {
            const Vector3f row = basis.GetColumn(i).xyz();
            const float length = Magnitude(row);
            axes[i] = length > Vector3f::epsilon ? row / length : Vector3f::zero;
        }
    }

    float gaps[3];
    for (int i = 0; i < 3; ++i)
    {
        // On a skewed box the edge is projected onto the face normal. Extent 2 and a column of
        // length 3 at 60 degrees to its normal give 2 * 3 * 0.5 = 3, not 6.
        const float halfSize = skewed ? box.m_Extent[i] * Dot(columns[i], axes[i]) : box.m_Extent[i] * scales[i];
        const float gap = std::fabs(Dot(toSphere, axes[i])) - std::fabs(halfSize);
        gaps[i] = gap > 0.0f ? gap : 0.0f;
    }
    // With slanted axes the gaps cannot be combined by Pythagoras. The largest gap never exceeds
    // the true distance, so this test can accept a sphere near an edge or corner that does not
    // reach the box.
    if (skewed)
        return std::fmax(gaps[0], std::fmax(gaps[1], gaps[2])) < sphere.m_Radius;
    // Perpendicular axes allow the exact sum: gaps 3, 4 and 0 are a distance of 5.
    return gaps[0] * gaps[0] + gaps[1] * gaps[1] + gaps[2] * gaps[2] < sqrRadius;
}
}

bool IntersectTransformedAABBSphere(const AABB& box, const Matrix4x4f& matrix, TransformType transformType, const Sphere& sphere)
{
    // The non-uniform flag decides first, whatever other flags are set with it.
    if ((transformType & kTransformTypeNonUniformScale) != 0)
        return IntersectNonUniformScaledAABBSphere(box, matrix, sphere);
    return IntersectUniformScaledAABBSphere(box, matrix, transformType, sphere);
}

bool IntersectAABBFrustum(const AABB& box, const Plane* planes, std::uint32_t mask)
{
    // Bits from bit 0 upward, stopping once the bit value exceeds the mask (or runs out).
    int index = 0;
    // The bit is 64 bits wide so that it can pass bit 31. In 32 bits the shift would wrap to 0,
    // and with the top mask bit set the loop would not end.
    for (std::uint64_t bit = 1; bit <= mask; bit <<= 1, ++index)
    {
        if ((mask & bit) != 0 && IsBoxBehindPlane(box, planes[index]))
            return false;
    }
    return true;
}

bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count)
{
    // Planes are tested one by one, so a box outside the volume near a corner, yet wholly behind
    // no single plane, still passes. False is certain; true means "possibly visible".
    for (int i = 0; i < count; ++i)
    {
        if (IsBoxBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlaneBounds(box, planes, 6);
}

bool TestPlanesAABB(const Plane* planes, int count, const AABB& box)
{
    if (count < 1)
        return true;
    // A mask holds 32 planes; a longer set is tested by count, which gives the same answer
    // (shifting by 32 or more to build its mask would be undefined).
    if (count > 32)
        return IntersectAABBPlaneBounds(box, planes, count);
    const std::uint32_t mask = count == 32 ? 0xFFFFFFFFu : (1u << count) - 1u;
    return IntersectAABBFrustum(box, planes, mask);
}

int PrepareOptimizedPlanes(const Plane* planes, int count, Vector4f* outBlocks)
{
    if (count < 1)
        return 0;
    // Six planes give (6 + 3) & ~3 = 8, that is two blocks.
    const int paddedCount = (count + 3) & ~3;
    for (int block = 0; block < paddedCount; block += 4)
    {
        Vector4f& nx = outBlocks[block + 0];
        Vector4f& ny = outBlocks[block + 1];
        Vector4f& nz = outBlocks[block + 2];
        Vector4f& d = outBlocks[block + 3];
        for (int lane = 0; lane < 4; ++lane)
        {
            // Spare lanes repeat the last plane, which avoids reading past the array and cannot
            // change the verdict, as the same plane is just tested again. With six planes, lanes 6
            // and 7 hold plane 5.
            const int index = block + lane < count ? block + lane : count - 1;
            nx[lane] = planes[index].normal.x;
            ny[lane] = planes[index].normal.y;
            nz[lane] = planes[index].normal.z;
            d[lane] = planes[index].distance;
        }
    }
    return paddedCount;
}

float PointDistanceToFrustum(const Vector4f& point, const Plane* planes, int count)
{
    const Vector3f p = point.xyz();
    float largestNegative = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i)
    {
        const float dist = planes[i].GetDistanceToPoint(p);
        // Keeps the negative distance closest to 0: of -5 and -2 it is -2, and the function
        // returns 2.
        if (dist < 0.0f && dist > largestNegative)
            largestNegative = dist;
    }
    if (largestNegative == -std::numeric_limits<float>::infinity())
        return 0.0f;
    return -largestNegative;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& outT)
{
    const float denom = Dot(ray.m_Direction, plane.normal);
    if (std::fabs(denom) <= kRayPlaneEpsilon)
        return false;
    // The plane is dot(normal, p) + distance = 0. Normal (0,1,0) with distance -2 is y = 2; from
    // the origin along +y this gives t = 2.
    const float t = (-Dot(plane.normal, ray.m_Origin) - plane.distance) / denom;
    outT = t;
    return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p1, const Vector3f& p2, const Plane& plane, Vector3f* outPoint)
{
    // Not normalised, so t runs from 0 at p1 to 1 at p2 and the range check below confines the hit
    // to the segment.
    const Vector3f d = p2 - p1;
    const float denom = Dot(plane.normal, d);
    if (std::fabs(denom) <= kRayPlaneEpsilon)
        return false;
    const float t = (-Dot(plane.normal, p1) - plane.distance) / denom;
    if (t < 0.0f || t > 1.0f)
        return false;
    *outPoint = p1 + t * d;
    return true;
}
