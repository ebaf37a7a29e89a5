#pragma once

#include "Runtime/Physics2D/Collider2D.h"

#include <vector>

// The 2D edge collider (class 68): an open line through "m_Points". The library's chains collide
// from one side only, so the line is built as one two-sided edge fixture per segment: the shape
// count is the number of segments kept. Points closer than the weld distance to the previous kept
// point are dropped, and so are non-finite ones and ones farther than kMaximumPointDistance from
// the origin; fewer than two kept points leave no shape (error state 1).
//
// Main thread only.
class EdgeCollider2D : public Collider2D
{
    REGISTER_DERIVED_CLASS(EdgeCollider2D, Collider2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    // Squared distance under which a point repeats the previous one.
    static constexpr float kSquaredWeldDistance = 0.00005025f;
    static constexpr float kMaximumPointDistance = 1000000.0f;

    EdgeCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    // Registers the handler of "OnUpdateCollider2D" (kUpdateCollider2D), whose argument is a
    // Polygon2D: the line becomes its first path (no path: nothing changes).
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    // Fits the shape to the game object's local bounds when it has any (a collider just added).
    void SmartReset() override;
    void CreateInternal(const Rigidbody2D* ignore) override;

    const std::vector<Vector2f>& GetPoints() const { return m_Points; }
    // Fewer than two points: false, nothing changes. Otherwise the list is replaced and rebuilt.
    bool SetPoints(const Vector2f* points, int count);
    int GetPointCount() const { return (int)m_Points.size(); }
    // The stored line's segments (-1 without points), whether built or not: the shape count
    // counts only the segments kept after near-duplicate and unusable points are dropped.
    int GetEdgeCount() const { return (int)m_Points.size() - 1; }

protected:
    ~EdgeCollider2D() override;

private:
    std::vector<Vector2f> m_Points;
};

// The points mapped through `matrix` (each with `offset` added first), without the ones that
// repeat the previous kept point, are non-finite or lie beyond the maximum distance.
std::vector<b2Vec2> TransformEdgePoints(const std::vector<Vector2f>& points, const Matrix4x4f& matrix, const Vector2f& offset);

template<class TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Points, "m_Points", (TransferMetaFlags)0x10);
}
