#include "Runtime/Geometry/MinMaxAABB.h"

#include "Runtime/Geometry/AABB.h"

MinMaxAABB::MinMaxAABB(const AABB& box)
    : m_Min(box.m_Center - box.m_Extent)
    , m_Max(box.m_Center + box.m_Extent)
{
}

void MinMaxAABB::Init()
{
    *this = MinMaxAABB();
}

void MinMaxAABB::Encapsulate(const Vector3f& point)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (point[axis] < m_Min[axis])
            m_Min[axis] = point[axis];
        if (point[axis] > m_Max[axis])
            m_Max[axis] = point[axis];
    }
}

void MinMaxAABB::Encapsulate(const MinMaxAABB& other)
{
    // Minimum against minimum and maximum against maximum, so an inverted (empty) other,
    // whose corners are infinities, leaves the box unchanged.
    for (int axis = 0; axis < 3; ++axis)
    {
        if (other.m_Min[axis] < m_Min[axis])
            m_Min[axis] = other.m_Min[axis];
        if (other.m_Max[axis] > m_Max[axis])
            m_Max[axis] = other.m_Max[axis];
    }
}

void MinMaxAABB::Encapsulate(const AABB& other)
{
    Encapsulate(MinMaxAABB(other));
}

bool MinMaxAABB::IsValid() const
{
    return m_Min.x <= m_Max.x && m_Min.y <= m_Max.y && m_Min.z <= m_Max.z;
}

bool MinMaxAABB::IsInside(const Vector3f& point) const
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (point[axis] < m_Min[axis] || point[axis] > m_Max[axis])
            return false;
    }
    return true;
}

void MinMaxAABB::CalculateVertices(Vector3f outVertices[8]) const
{
    outVertices[0] = Vector3f(m_Min.x, m_Min.y, m_Min.z);
    outVertices[1] = Vector3f(m_Max.x, m_Min.y, m_Min.z);
    outVertices[2] = Vector3f(m_Max.x, m_Max.y, m_Min.z);
    outVertices[3] = Vector3f(m_Min.x, m_Max.y, m_Min.z);
    outVertices[4] = Vector3f(m_Min.x, m_Min.y, m_Max.z);
    outVertices[5] = Vector3f(m_Max.x, m_Min.y, m_Max.z);
    outVertices[6] = Vector3f(m_Max.x, m_Max.y, m_Max.z);
    outVertices[7] = Vector3f(m_Min.x, m_Max.y, m_Max.z);
}
