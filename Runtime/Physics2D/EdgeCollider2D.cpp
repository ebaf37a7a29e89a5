/*
 * An open chain of local points becomes a row of two-sided Box2D edges. The points come from
 * SetPoints, the update message or the bounds of the game object, and are stored as given. Only
 * CreateInternal transforms and thins them, through TransformEdgePoints, so a stored list may
 * still turn out to have too few distinct points for a shape.
 */
#include "Runtime/Physics2D/EdgeCollider2D.h"

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>

IMPLEMENT_CLASS_HAS_INIT(EdgeCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)

namespace
{
// Only the first updated path is used; without one, or with fewer than two points in it, the
// collider keeps its points. The cast goes through Component because a void pointer must be turned
// back into the type it was made from.
void OnUpdateCollider2DHandler(void* receiver, int, MessageData& data)
{
    EdgeCollider2D& edge = *static_cast<EdgeCollider2D*>(static_cast<Derud::Component*>(receiver));
    if (const Polygon2D::Path* first = FirstUpdatedPath(data))
        edge.SetPoints(first->data(), int(first->size()));
}

bool Usable(const Vector3f& v)
{
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        return false;
    const double limit = EdgeCollider2D::kMaximumPointDistance;
    // Squared in double because a float square overflows early: 1e20 squared is 1e40, beyond
    // float's range of about 3.4e38.
    return double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z <= limit * limit;
}
}

// The offset is added before the matrix and so scales with it: point (1, 0) with offset (0.5, 0)
// under a scale of 2 lands at (3, 0). A dropped point leaves no gap, as its neighbours are then
// joined directly.
std::vector<b2Vec2> TransformEdgePoints(const std::vector<Vector2f>& points, const Matrix4x4f& matrix, const Vector2f& offset)
{
    std::vector<b2Vec2> kept;
    kept.reserve(points.size());
    for (const Vector2f& p : points)
    {
        const Vector3f v = matrix.MultiplyPoint3(Vector3f(p.x + offset.x, p.y + offset.y, 0.0f));
        if (!Usable(v))
            continue;
        const b2Vec2 q(v.x, v.y);
        // Compared with the last kept point, not the last input one, so a run of tiny steps adds
        // up until one is far enough away. A final point equal to the first is kept if its
        // predecessor is apart, which closes a loop.
        if (!kept.empty() && b2DistanceSquared(kept.back(), q) <= EdgeCollider2D::kSquaredWeldDistance)
            continue;
        kept.push_back(q);
    }
    return kept;
}

EdgeCollider2D::EdgeCollider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
}

EdgeCollider2D::~EdgeCollider2D() = default;

void EdgeCollider2D::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_EdgeCollider2D, kUpdateCollider2D, &OnUpdateCollider2DHandler,
                                              kMessageParameterCollider2DUpdate);
}

void EdgeCollider2D::Reset()
{
    Super::Reset();
    m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
}

void EdgeCollider2D::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (!CalculateGameObjectLocalBounds(GetGameObjectPtr(), bounds))
        return;
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    // Bounds narrower than this give two points the collider would weld into one.
    const float kNarrowestSegment = 0.00005025f;
    if (e.x < kNarrowestSegment)
    {
        // Too narrow for two distinct points: the default segment, built when the collider is.
        m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
        return;
    }
    // A horizontal segment through the centre, as wide as the bounds: centre (2, 1) with x extent
    // 3 gives (-1, 1) to (5, 1).
    const Vector2f points[] = {Vector2f(c.x - e.x, c.y), Vector2f(c.x + e.x, c.y)};
    SetPoints(points, 2);
}

// A null or too short list is refused and leaves the old points in place. The source must not lie
// inside m_Points, since assign forbids copying a vector from itself.
bool EdgeCollider2D::SetPoints(const Vector2f* points, int count)
{
    if (points == nullptr || count < 2)
        return false;
    m_Points.assign(points, points + count);
    RecreateCollider(true, nullptr);
    return true;
}

void EdgeCollider2D::CreateInternal(const Rigidbody2D* ignore)
{
    if (!HasActiveGameObject())
        return;
    if (m_Points.size() < 2)
    {
        SetErrorState(kErrorNoShape);
        return;
    }
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(body, matrix, ignore);
    const std::vector<b2Vec2> kept = TransformEdgePoints(m_Points, matrix, m_Offset);
    // Checked again after the transform, because dropping and welding may leave fewer than the two
    // points an edge needs.
    if (kept.size() < 2)
    {
        SetErrorState(kErrorNoShape);
        return;
    }
    // Sized in full before any address is taken: growing the vector later would leave the pointers
    // in shapes dangling. Four kept points give three edges. The shapes array does not own them,
    // so edges must live until FinalizeCreate returns.
    std::vector<b2EdgeShape> edges(kept.size() - 1);
    dynamic_array<b2Shape*> shapes(kMemTempAlloc);
    for (size_t i = 0; i + 1 < kept.size(); ++i)
    {
        box2d_adapter::SetTwoSidedEdge(edges[i], kept[i], kept[i + 1]);
        shapes.push_back(&edges[i]);
    }
    b2FixtureDef definition;
    FinalizeCreate(matrix, definition, body, &shapes);
}
