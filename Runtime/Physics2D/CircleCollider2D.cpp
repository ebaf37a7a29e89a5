/*
 * Builds one circle fixture from a radius and an offset. Each way of setting the radius ends in
 * the same clamp, and CreateInternal clamps once more after scaling.
 */
#include "Runtime/Physics2D/CircleCollider2D.h"

#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(CircleCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

float ClampCircleRadius(float radius)
{
    // Negated so that NaN takes this branch; as a plain "not above" test it would fall through,
    // and std::min would return the NaN.
    if (!(radius > CircleCollider2D::kMinimumRadius))
        return CircleCollider2D::kMinimumRadius;
    return std::min(radius, CircleCollider2D::kMaximumRadius);
}

CircleCollider2D::CircleCollider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

CircleCollider2D::~CircleCollider2D() = default;

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
}

void CircleCollider2D::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (!CalculateGameObjectLocalBounds(GetGameObjectPtr(), bounds))
        return;
    // Extents are half sizes: bounds 2 wide and 1 high give max(1, 0.5), a radius of 1.
    SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.y));   // clamped by the setter
    SetOffset(Vector2f(bounds.m_Center.x, bounds.m_Center.y));
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = ClampCircleRadius(m_Radius);
}

void CircleCollider2D::SetRadius(float radius)
{
    if (std::fabs(radius - m_Radius) <= 0.000001f)
        return;
    m_Radius = ClampCircleRadius(radius);
    // A disabled or inactive circle keeps the value for its next build.
    if (GetShapeCount() > 0)
        RecreateCollider(true, nullptr);
}

void CircleCollider2D::CreateInternal(const Rigidbody2D* ignore)
{
    if (!HasActiveGameObject())
        return;
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(body, matrix, ignore);
    const Vector2f centre = TransformColliderPoint(matrix, Vector2f(0.0f, 0.0f));
    const Vector3f scale = GetGameObject().QueryComponent<::Transform>()->GetWorldScaleLossy();
    b2CircleShape shape;
    shape.m_p.Set(centre.x, centre.y);
    // The matrix places only the centre, so the scale is applied here: radius 0.5 under scale (2,
    // -3) becomes 1.5. A zero scale gives 0, which the clamp lifts to the minimum.
    shape.m_radius = ClampCircleRadius(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
    b2FixtureDef definition;
    definition.shape = &shape;
    FinalizeCreate(matrix, definition, body, nullptr);
}
