#pragma once

#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Physics2D/Collider2D.h"

#include <vector>

// The 2D polygon collider (class 60): one or more closed paths, their odd-winding region (holes
// and overlaps cancel) cut into convex pieces of at most 8 corners, one fixture each. Pieces the
// library cannot build are dropped (error state 2) and the rest still collide; no path, a first
// path under 3 points or nothing surviving leaves no shape (error state 1). A path with a point
// beyond kMaximumPointDistance is left out whole; a non-finite point ends its path.
//
// Main thread only.
class PolygonCollider2D : public Collider2D
{
    REGISTER_DERIVED_CLASS(PolygonCollider2D, Collider2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kMaximumPointDistance = 1000000.0f;
    // Squared distance under which a point repeats the one before (half the library's slop,
    // squared).
    static constexpr float kSquaredWeldDistance = 0.00000625f;
    static constexpr int kMaximumPieceVertices = 8;

    PolygonCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    // Also registers the handler of "OnUpdateCollider2D" (kUpdateCollider2D), whose argument is a
    // Polygon2D: path 0 becomes its first path and the shapes are rebuilt (no path: nothing changes).
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    // Fits the shape to the game object's local bounds when it has any (a collider just added).
    void SmartReset() override;
    void CreateInternal(const Rigidbody2D* ignore) override;
    virtual Polygon2D& GetPoly() { return m_Poly; }
    const Polygon2D& GetPoly() const { return m_Poly; }

    // After script code changed the paths.
    void RefreshPoly() { RecreateCollider(true, nullptr); }
    // One regular polygon of `sides` points, the first straight above `offset`.
    void CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset, bool recreate);

protected:
    ~PolygonCollider2D() override;

private:
    // The convex pieces of the paths mapped through `matrix`; sets error state 2 for dropped ones.
    std::vector<b2PolygonShape> ExtractConvexShapes(const Matrix4x4f& matrix);

    Polygon2D m_Poly;
};

// The path's points mapped through `matrix` (with `offset` added first) into `out`, which has
// room for the whole path; near-duplicates of the previous point skipped; the points before a
// non-finite one; nothing when a point lies beyond the maximum distance. The number written.
int TransformPolygonPath(const Polygon2D::Path& path, const Matrix4x4f& matrix, const Vector2f& offset, Vector2f* out);

// The paths as stored: "Polygon2D" holding "m_Paths", a vector of paths of Vector2f.
struct Polygon2DFields
{
    Polygon2D& value;

    static const char* GetTypeString() { return "Polygon2D"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 4;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.GetPaths(), "m_Paths");
    }
};

template<class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    Polygon2DFields fields{m_Poly};
    transfer.Transfer(fields, "m_Points", (TransferMetaFlags)0x10);
}
