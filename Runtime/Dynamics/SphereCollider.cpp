/*
 * Keeps a sphere's radius and centre in step with its SDK shape. The fields hold unscaled local
 * values, and the scale is applied each time a geometry or bounds is built. The setters store
 * first and touch the SDK only if a shape exists; otherwise Create picks the radius up later.
 */
#include "Runtime/Dynamics/SphereCollider.h"

#include "External/PhysicsSDK/Shape.h"
#include "Runtime/Dynamics/PrimitiveColliderGeometry.h"
#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

SphereCollider::SphereCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

SphereCollider::~SphereCollider() = default;

void SphereCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Loaded values are pushed into a shape that already exists, before the base class finishes
    // loading.
    if (GetShape())
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::AwakeFromLoad(mode);
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0, 0, 0);
}

void SphereCollider::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (CalculateGameObjectLocalBounds(GetGameObjectPtr(), bounds))
    {
        // The largest half-size becomes the radius: extents (1, 2, 0.5) give 2. The sphere spans
        // the longest axis, but corners of the box may stick out.
        SetRadius(std::max(bounds.m_Extent.x, std::max(bounds.m_Extent.y, bounds.m_Extent.z)));
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

float SphereCollider::GetScaledRadius(const Vector3f& factor) const
{
    return SphereColliderRadius(m_Radius, GetLossyScale(factor));
}

Vector3f SphereCollider::GetGlobalCenter() const
{
    return GetGameObject().QueryComponent<Transform>()->TransformPoint(m_Center);
}

void SphereCollider::Create(const Rigidbody* ignore)
{
    // The old shape is released first, so creating again replaces it.
    if (GetShape())
        Cleanup();
    FinalizeCreate(PhysicsSDK::SphereGeometry(GetScaledRadius(Vector3f(1, 1, 1))), ignore);
}

void SphereCollider::ScaleChanged()
{
    // Needs an existing shape; SetRadius checks for one before calling.
    GetShape()->setGeometry(PhysicsSDK::SphereGeometry(GetScaledRadius(Vector3f(1, 1, 1))));
}

AABB SphereCollider::GetBounds() const
{
    if (!GetShape())
        return Super::GetBounds();
    const float r = GetScaledRadius(Vector3f(1, 1, 1));
    return AABB(GetGlobalCenter(), Vector3f(r, r, r));
}

void SphereCollider::GetPositionAndRotation(const Transform& transform, Vector3f& position, Quaternionf& rotation) const
{
    GetPositionAndRotationUtility(transform, m_Center, position, rotation);
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (!GetShape())
        return;
    // The geometry changes first, so the mass distribution is worked out from the new size.
    ScaleChanged();
    RigidbodyMassDistributionChanged();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (GetShape())
        TransformChanged(kColliderCenterChanged);
}

IMPLEMENT_CLASS(SphereCollider)
IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)
