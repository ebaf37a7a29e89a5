/*
 * Turns a size and an offset into one four-cornered fixture. The setters store their value and
 * call RecreateCollider, which comes back to CreateInternal; there the base class supplies a body
 * and a matrix, the corners are mapped through it, and FinalizeCreate attaches the result.
 */
#include "Runtime/Physics2D/BoxCollider2D.h"

#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>

IMPLEMENT_CLASS(BoxCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

namespace
{
float AtLeastMinimumSize(float value)
{
    return value > BoxCollider2D::kMinimumSize ? value : BoxCollider2D::kMinimumSize;
}
}

BoxCollider2D::BoxCollider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

BoxCollider2D::~BoxCollider2D() = default;

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
}

void BoxCollider2D::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (!CalculateGameObjectLocalBounds(GetGameObjectPtr(), bounds))
        return;
    SetSize(Vector2f(2.0f * bounds.m_Extent.x, 2.0f * bounds.m_Extent.y));
    SetOffset(Vector2f(bounds.m_Center.x, bounds.m_Center.y));
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Infinity would pass the minimum test, so it is caught here; one bad component resets both.
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
        m_Size = Vector2f(1.0f, 1.0f);
    else
        m_Size = Vector2f(AtLeastMinimumSize(m_Size.x), AtLeastMinimumSize(m_Size.y));
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    const Vector2f d = size - m_Size;
    // Any NaN makes this comparison false, so such a size goes on to the clamp instead of being
    // taken for no change.
    if (d.x * d.x + d.y * d.y <= kSquaredVectorEpsilon)
        return;
    m_Size = Vector2f(AtLeastMinimumSize(size.x), AtLeastMinimumSize(size.y));
    RecreateCollider(true, nullptr);
}

void BoxCollider2D::CreateInternal(const Rigidbody2D* ignore)
{
    if (!HasActiveGameObject())
        return;
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(body, matrix, ignore);
    const Vector2f h(m_Size.x * 0.5f, m_Size.y * 0.5f);
    // Size (2, 1) with offset (3, 0) under an identity matrix gives corners from (2, -0.5) to (4,
    // 0.5).
    const Vector2f local[4] = {Vector2f(-h.x, -h.y), Vector2f(h.x, -h.y), Vector2f(h.x, h.y), Vector2f(-h.x, h.y)};
    b2Vec2 corners[4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector2f p = TransformColliderPoint(matrix, local[i]);
        corners[i].Set(p.x, p.y);
    }
    b2PolygonShape shape;
    // A flattened or vanishing box (a zero scale, corners within the weld distance) has no shape.
    // Every moved widget comes here: the plain parallelogram is set directly.
    if (!box2d_adapter::SetParallelogram(shape, corners) && !box2d_adapter::SetPolygon(shape, corners, 4))
    {
        // Set after Cleanup has cleared the state; with no fixtures present, TransformChanged
        // skips its comparison and a later move tries the build again.
        SetErrorState(kErrorNoShape);
        return;
    }
    b2FixtureDef definition;
    definition.shape = &shape;
    FinalizeCreate(matrix, definition, body, nullptr);
}
