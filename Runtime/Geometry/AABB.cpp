#include "Runtime/Geometry/AABB.h"

#include "Runtime/Geometry/MinMaxAABB.h"

AABB::AABB(const MinMaxAABB& box)
    : m_Center(0.5f * (box.m_Min + box.m_Max))
    , m_Extent(0.5f * (box.m_Max - box.m_Min))
{
}

void AABB::Encapsulate(const Vector3f& point)
{
    // A point already inside leaves the box bit for bit unchanged (the corner round trip
    // below may move the centre by an ulp).
    if (IsInside(point))
        return;
    MinMaxAABB box(*this);
    box.Encapsulate(point);
    *this = AABB(box);
}

void AABB::Encapsulate(const AABB& other)
{
    MinMaxAABB box(*this);
    box.Encapsulate(other);
    *this = AABB(box);
}

void AABB::CalculateVertices(Vector3f outVertices[8]) const
{
    const Vector3f lo = m_Center - m_Extent;
    const Vector3f hi = m_Center + m_Extent;
    for (int i = 0; i < 8; ++i)
    {
        outVertices[i] = Vector3f((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    }
}

bool AABB::IsInside(const Vector3f& point) const
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (point[axis] < m_Center[axis] - m_Extent[axis])
            return false;
        if (point[axis] > m_Center[axis] + m_Extent[axis])
            return false;
    }
    return true;
}
