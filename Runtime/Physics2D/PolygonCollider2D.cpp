/*
 * Turns a 2D polygon of one or more paths into convex Box2D shapes for a body. CreateInternal
 * drives this: it gets the matrix, lets ExtractConvexShapes transform and tessellate the paths,
 * and hands the pieces to FinalizeCreate. Code that edits m_Poly has to ask for a rebuild before
 * the shapes follow.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include "External/Tess2/Tess2.h"
#include "Runtime/Allocator/TempArray.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Geometry/GameObjectSpriteOutline.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/SafeBinaryRead.h"

#include <algorithm>
#include <cmath>
#include <memory>

IMPLEMENT_CLASS_HAS_INIT(PolygonCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

namespace
{
struct TessDeleter
{
    void operator()(TESStesselator* tess) const { tessDeleteTess(tess); }
};

bool Finite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The element's corners into `corners` (room for a whole element), each near-duplicate of the
// last kept one skipped; the number kept.
int ElementCorners(const TESSindex* element, const TESSreal* vertices, b2Vec2* corners)
{
    int count = 0;
    // Each element has a fixed number of slots, and one with fewer corners is filled up with
    // TESS_UNDEF.
    for (int k = 0; k < PolygonCollider2D::kMaximumPieceVertices && element[k] != TESS_UNDEF; ++k)
    {
        // Vertices are flat x, y pairs: index 3 reads entries 6 and 7.
        const b2Vec2 p(vertices[2 * element[k]], vertices[2 * element[k] + 1]);
        if (count > 0 && b2DistanceSquared(corners[count - 1], p) <= PolygonCollider2D::kSquaredWeldDistance)
            continue;
        corners[count++] = p;
    }
    return count;
}
}

// The out buffer needs room for as many points as the path has. A point that is not finite ends
// the path and keeps those before it, while one beyond the distance limit discards the whole path
// by returning 0.
int TransformPolygonPath(const Polygon2D::Path& path, const Matrix4x4f& matrix, const Vector2f& offset, Vector2f* out)
{
    int count = 0;
    // Double, because squaring a large float can overflow: 1e20 squared is past the float range.
    const double limit = PolygonCollider2D::kMaximumPointDistance;
    for (const Vector2f& p : path)
    {
        // The offset is added before the matrix, so it is scaled and turned with the path.
        const Vector3f v = matrix.MultiplyPoint3(Vector3f(p.x + offset.x, p.y + offset.y, 0.0f));
        if (!Finite(v))
            return count;
        if (double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z > limit * limit)
            return 0;
        if (count > 0)
        {
            // Compared with the last point kept, not the last one read, so a run of tiny steps
            // still adds a point once it has moved far enough.
            const float dx = v.x - out[count - 1].x, dy = v.y - out[count - 1].y;
            if (dx * dx + dy * dy <= PolygonCollider2D::kSquaredWeldDistance)
                continue;
        }
        out[count++] = Vector2f(v.x, v.y);
    }
    return count;
}

PolygonCollider2D::PolygonCollider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    m_Poly.SetPathCount(0);
}

PolygonCollider2D::~PolygonCollider2D() = default;

namespace
{
void OnUpdateCollider2DHandler(void* receiver, int, MessageData& data)
{
    // The void pointer holds a Component, so the cast goes back through that type before stepping
    // down to the collider.
    PolygonCollider2D& polygon = *static_cast<PolygonCollider2D*>(static_cast<Derud::Component*>(receiver));
    const Polygon2D::Path* first = FirstUpdatedPath(data);
    if (first == nullptr)
        return;
    // Only path 0 is replaced; further paths stay as they were.
    polygon.GetPoly().SetPath(0, *first);
    polygon.RefreshPoly();
}
}

void PolygonCollider2D::InitializeClass()
{
    RegisterAllowNameConversion(GetClassStringStatic(), "m_Poly", "m_Points");
    Derud::GameObject::RegisterMessageHandler(CLASS_PolygonCollider2D, kUpdateCollider2D, &OnUpdateCollider2DHandler,
                                              kMessageParameterCollider2DUpdate);
}

void PolygonCollider2D::Reset()
{
    Super::Reset();
    m_Poly.SetPathCount(0);
}

void PolygonCollider2D::SmartReset()
{
    Super::SmartReset();
    // The outline of the sprite the object draws when it has one with paths.
    if (GenerateGameObjectSpriteOutline(GetGameObjectPtr(), 0.25f, 200, true, m_Poly) && m_Poly.GetPathCount() > 0)
    {
        RecreateCollider(true, nullptr);
        return;
    }
    // Else a pentagon over the game object's local bounds, or a unit one at the origin without any.
    Vector2f centre(0.0f, 0.0f);
    float size = 1.0f;
    AABB bounds;
    if (CalculateGameObjectLocalBounds(GetGameObjectPtr(), bounds))
    {
        centre = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
        // One size serves both axes: extents (2, 0.5) give 2 each way. Bounds with no extent fall
        // back to 1.
        const float larger = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
        size = larger > 0.0f ? larger : 1.0f;
    }
    CreatePrimitive(5, Vector2f(size, size), centre, true);
}

void PolygonCollider2D::CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset, bool recreate)
{
    m_Poly.GenerateNSidedPolygon(sides, scale, offset);
    if (recreate)
        RecreateCollider(true, nullptr);
}

void PolygonCollider2D::CreateInternal(const Rigidbody2D* ignore)
{
    if (!HasActiveGameObject())
        return;
    // Only path 0 decides here; other short paths are skipped one by one during extraction.
    if (m_Poly.GetPathCount() == 0 || m_Poly.GetPath(0).size() < 3)
    {
        SetErrorState(kErrorNoShape);
        return;
    }
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(body, matrix, ignore);
    std::vector<b2PolygonShape> pieces = ExtractConvexShapes(matrix);
    if (pieces.empty())
    {
        SetErrorState(kErrorNoShape);
        return;
    }
    // These are pointers into pieces, which therefore must neither grow nor go away before
    // FinalizeCreate returns.
    dynamic_array<b2Shape*> shapes(kMemTempAlloc);
    shapes.reserve(pieces.size());
    for (b2PolygonShape& piece : pieces)
        shapes.push_back(&piece);
    b2FixtureDef definition;
    FinalizeCreate(matrix, definition, body, &shapes);
}

std::vector<b2PolygonShape> PolygonCollider2D::ExtractConvexShapes(const Matrix4x4f& matrix)
{
    std::unique_ptr<TESStesselator, TessDeleter> tess(tessNewTess(nullptr));
    if (tess == nullptr)
        return {};
    int contours = 0;
    for (const Polygon2D::Path& path : m_Poly.GetPaths())
    {
        if (path.size() < 3)
            continue;
        // The tessellator copies the contour, so the buffer serves this path only.
        TempArray<Vector2f> points(path.size());
        const int count = TransformPolygonPath(path, matrix, m_Offset, points.data);
        if (count < 3)
            continue;
        tessAddContour(tess.get(), 2, points.data, int(sizeof(Vector2f)), count);
        ++contours;
    }
    // Odd winding makes a path inside another a hole: the inner area is enclosed twice, or cancels
    // to zero, and is left out either way.
    if (contours == 0 || !tessTesselate(tess.get(), TESS_WINDING_ODD, TESS_POLYGONS, kMaximumPieceVertices, 2, nullptr))
        return {};
    const int count = tessGetElementCount(tess.get());
    const TESSindex* elements = tessGetElements(tess.get());
    const TESSreal* vertices = tessGetVertices(tess.get());
    std::vector<b2PolygonShape> pieces;
    pieces.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        b2Vec2 corners[kMaximumPieceVertices];
        const int cornerCount = ElementCorners(elements + i * kMaximumPieceVertices, vertices, corners);
        b2PolygonShape piece;
        if (cornerCount < 3 || !box2d_adapter::SetPolygon(piece, corners, cornerCount))
        {
            // A degenerate piece is skipped and the rest kept. If none remains, the empty result
            // makes CreateInternal report no shape.
            SetErrorState(kErrorPartsDropped);
            continue;
        }
        pieces.push_back(piece);
    }
    return pieces;
}
