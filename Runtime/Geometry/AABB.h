#pragma once

#include "Runtime/Math/Vector3.h"

class MinMaxAABB;

// An axis-aligned box as centre and half-size: the form objects store and serialize. The extent
// is normally non-negative; a box with zero extent on every axis is the "empty" answer of the
// object-bounds helpers. A value type with no shared state.
class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    // Centre 0.5 (min + max), extent 0.5 (max - min).
    explicit AABB(const MinMaxAABB& box);

    void SetCenterAndExtent(const Vector3f& center, const Vector3f& extent)
    {
        m_Center = center;
        m_Extent = extent;
    }

    Vector3f& GetCenter() { return m_Center; }
    const Vector3f& GetCenter() const { return m_Center; }
    Vector3f& GetExtent() { return m_Extent; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    // Grows the box to hold point (the smallest box holding both).
    void Encapsulate(const Vector3f& point);
    // Grows the box to hold other.
    void Encapsulate(const AABB& other);
    // Adds amount to the extent on every axis.
    void Expand(float amount) { m_Extent += Vector3f(amount, amount, amount); }

    // The eight corners; bit 0 of the index selects +x, bit 1 +y, bit 2 +z:
    // 0 (-,-,-), 1 (+,-,-), 2 (-,+,-), 3 (+,+,-), 4 (-,-,+), 5 (+,-,+), 6 (-,+,+), 7 (+,+,+).
    void CalculateVertices(Vector3f outVertices[8]) const;

    // centre - extent <= point <= centre + extent on every axis: faces count as inside.
    bool IsInside(const Vector3f& point) const;

    bool operator==(const AABB& other) const { return m_Center == other.m_Center && m_Extent == other.m_Extent; }
    bool operator!=(const AABB& other) const { return !(*this == other); }

    // Serialized as "m_Center" and "m_Extent", each a Vector3f.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }

    // Centre and extent (0, 0, 0). Constant-initialised, so it is valid before any start-up code
    // runs and in every static initialiser.
    static const AABB zero;
};

inline constexpr AABB AABB::zero = AABB(Vector3f::zero, Vector3f::zero);
