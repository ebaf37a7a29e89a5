#include "Runtime/Geometry/AABBUtility.h"

#include <cmath>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// Clamps the offset d (point - centre) into [-extent, extent] per axis, x then y then z, and
// returns the squared length of what was clamped away.
float ClampOffset(Vector3f& d, const Vector3f& extent)
{
    float sqrDistance = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (d[axis] < -extent[axis])
        {
            const float delta = d[axis] + extent[axis];
            sqrDistance += delta * delta;
            d[axis] = -extent[axis];
        }
        else if (d[axis] > extent[axis])
        {
            const float delta = d[axis] - extent[axis];
            sqrDistance += delta * delta;
            d[axis] = extent[axis];
        }
    }
    return sqrDistance;
}

// extent_i = |m(i,0) e.x| + |m(i,1) e.y| + |m(i,2) e.z|, for a 3x3 given by element access.
template<class GetElement>
Vector3f RotateExtent(const Vector3f& e, GetElement m)
{
    Vector3f result;
    for (int i = 0; i < 3; ++i)
        result[i] = std::fabs(m(i, 0) * e.x) + std::fabs(m(i, 1) * e.y) + std::fabs(m(i, 2) * e.z);
    return result;
}
}

float CalculateSqrDistance(const Vector3f& point, const AABB& box)
{
    Vector3f d = point - box.m_Center;
    return ClampOffset(d, box.m_Extent);
}

void CalculateClosestPoint(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance)
{
    Vector3f d = point - box.m_Center;
    const float sqrDistance = ClampOffset(d, box.m_Extent);
    // Inside, the point itself: centre + (point - centre) could differ from it by rounding.
    outPoint = sqrDistance == 0.0f ? point : box.m_Center + d;
    outSqrDistance = sqrDistance;
}

bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!(innerMin[axis] >= outerMin[axis] && innerMax[axis] <= outerMax[axis]))
            return false;
    }
    return true;
}

void TransformAABB(const AABB& box, const Matrix4x4f& matrix, AABB& result)
{
    const Vector3f extent = RotateExtent(box.m_Extent, [&](int r, int c) { return matrix.Get(r, c); });
    const Vector3f center = matrix.MultiplyPoint3(box.m_Center);
    result.SetCenterAndExtent(center, extent);
}

void TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result)
{
    Matrix3x3f m;
    QuaternionToMatrix(rotation, m);
    const Vector3f extent = RotateExtent(box.m_Extent, [&](int r, int c) { return m.Get(r, c); });
    const Vector3f center = m.MultiplyPoint3(box.m_Center) + position;
    result.SetCenterAndExtent(center, extent);
}

void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result)
{
    Matrix3x3f m;
    QuaternionToMatrix(Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w), m);
    const Vector3f extent = RotateExtent(box.m_Extent, [&](int r, int c) { return m.Get(r, c); });
    const Vector3f center = m.MultiplyPoint3(box.m_Center - position);
    result.SetCenterAndExtent(center, extent);
}

namespace
{
MinMaxAABB TransformedCornersBox(const Vector3f corners[8], const Matrix4x4f& matrix)
{
    MinMaxAABB result;
    for (int i = 0; i < 8; ++i)
        result.Encapsulate(matrix.MultiplyPoint3(corners[i]));
    return result;
}
}

void TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix, AABB& result)
{
    Vector3f corners[8];
    box.CalculateVertices(corners);
    result = AABB(TransformedCornersBox(corners, matrix));
}

void TransformAABBSlow(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& result)
{
    Vector3f corners[8];
    box.CalculateVertices(corners);
    result = TransformedCornersBox(corners, matrix);
}
