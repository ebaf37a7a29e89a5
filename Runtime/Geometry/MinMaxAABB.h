#pragma once

#include "Runtime/Math/Vector3.h"

class AABB;

// An axis-aligned box as lower and upper corner: the form that accumulating code (culling,
// shadow casters, skinned bounds) grows point by point. A default-constructed box is the
// inverted start value (min +infinity, max -infinity), which any first point replaces. A value
// type with no shared state.
class MinMaxAABB
{
public:
    Vector3f m_Min;
    Vector3f m_Max;

    constexpr MinMaxAABB() : m_Min(Vector3f::infinityVec), m_Max(-Vector3f::infinityVec.x, -Vector3f::infinityVec.y, -Vector3f::infinityVec.z) {}
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    // Corners centre -/+ extent.
    explicit MinMaxAABB(const AABB& box);

    // Back to the inverted start value.
    void Init();

    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const { return 0.5f * (m_Min + m_Max); }
    Vector3f GetExtent() const { return 0.5f * (m_Max - m_Min); }
    Vector3f GetSize() const { return m_Max - m_Min; }

    // Per axis, a coordinate replaces m_Min only when strictly smaller and m_Max only when
    // strictly larger (so a NaN never enters the box).
    void Encapsulate(const Vector3f& point);
    // The box of both (merging two accumulations).
    void Encapsulate(const MinMaxAABB& other);
    void Encapsulate(const AABB& other);

    // True once the box holds something: min <= max on every axis.
    bool IsValid() const;

    // min <= point <= max on every axis: faces count as inside.
    bool IsInside(const Vector3f& point) const;

    // The eight corners walking each z face as a loop (the frustum corner order):
    // 0 (min.x, min.y, min.z), 1 (max.x, min.y, min.z), 2 (max.x, max.y, min.z),
    // 3 (min.x, max.y, min.z), then 4..7 the same on the max.z face.
    void CalculateVertices(Vector3f outVertices[8]) const;

    bool operator==(const MinMaxAABB& other) const { return m_Min == other.m_Min && m_Max == other.m_Max; }
    bool operator!=(const MinMaxAABB& other) const { return !(*this == other); }
};
