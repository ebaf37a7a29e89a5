/*
 * Maps a radius, a full height and an axis onto the physics SDK's capsule, which is described by a
 * radius and half a cylinder length. Sizes are worked out from the fields and the transform's
 * scale, while the axis enters the pose as an extra rotation. Setters store first and then update
 * a live shape: size changes replace the geometry and refresh the body's mass distribution, and
 * centre or axis changes pose the shape again.
 */
#include "Runtime/Dynamics/CapsuleCollider.h"

#include "External/PhysicsSDK/Shape.h"
#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
PhysicsSDK::CapsuleGeometry ToCapsuleGeometry(const CapsuleColliderExtents& e)
{
    // The SDK counts from the middle to a sphere centre: radius 0.5 and full height 2 at scale 1
    // leave a cylinder of 1, passed as 0.5.
    return PhysicsSDK::CapsuleGeometry(e.radius, e.cylinderLength * 0.5f);
}
}

CapsuleCollider::CapsuleCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

CapsuleCollider::~CapsuleCollider() = default;

void CapsuleCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (GetShape())
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        // The direction has no setter call here, so this pose is what brings a reloaded axis to
        // the shape.
        TransformChanged(kColliderRepose);
    }
    Super::AwakeFromLoad(mode);
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0, 0, 0);
}

void CapsuleCollider::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (CalculateGameObjectLocalBounds(GetGameObjectPtr(), bounds))
    {
        // The capsule will stand along y, so the wider of the two horizontal half sizes becomes
        // the radius and the doubled vertical one the full height.
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(2.0f * bounds.m_Extent.y);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
    }
    // Upright, whatever the capsule lay along, and posed again either way.
    if (GetDirection() != 1)
        SetDirection(1);
    TransformChanged(kColliderRepose);
}

CapsuleColliderExtents CapsuleCollider::GetGlobalExtents(const Vector3f& factor) const
{
    return CapsuleColliderGlobalExtents(m_Radius, m_Height, m_Direction, GetLossyScale(factor));
}

void CapsuleCollider::Create(const Rigidbody* ignore)
{
    if (GetShape())
        Cleanup();
    FinalizeCreate(ToCapsuleGeometry(GetGlobalExtents(Vector3f(1, 1, 1))), ignore);
}

void CapsuleCollider::ScaleChanged()
{
    GetShape()->setGeometry(ToCapsuleGeometry(GetGlobalExtents(Vector3f(1, 1, 1))));
}

AABB CapsuleCollider::GetBounds() const
{
    if (!GetShape())
        return Super::GetBounds();
    const ::Transform& transform = *GetGameObject().QueryComponent<::Transform>();
    const CapsuleColliderExtents e = GetGlobalExtents(Vector3f(1, 1, 1));
    Vector3f axis(0, 0, 0);
    // Example: a half cylinder of 1 along y, turned 45 degrees about z, spans about 0.707 on x and
    // y; with radius 0.5 the half sizes are 1.207, 1.207 and 0.5.
    axis[ClampCapsuleDirection(m_Direction)] = e.cylinderLength * 0.5f;
    const Vector3f v = transform.TransformDirection(axis);
    return AABB(transform.TransformPoint(m_Center),
                Vector3f(std::fabs(v.x) + e.radius, std::fabs(v.y) + e.radius, std::fabs(v.z) + e.radius));
}

void CapsuleCollider::GetPositionAndRotation(const Transform& transform, Vector3f& position, Quaternionf& rotation) const
{
    GetPositionAndRotationUtility(transform, m_Center, position, rotation);
    // The axis turn stands on the right, so it applies in the capsule's own space before the world
    // rotation; swapping the factors would tilt a rotated object's capsule wrongly.
    rotation = rotation * GetLocalRotation();
}

Matrix4x4f CapsuleCollider::CalculateTransform() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(*GetGameObject().QueryComponent<Transform>(), position, rotation);
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return matrix;
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (!GetShape())
        return;
    // The cylinder length depends on the radius: both go in.
    ScaleChanged();
    RigidbodyMassDistributionChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    if (!GetShape())
        return;
    PhysicsSDK::CapsuleGeometry geometry;
    GetShape()->getCapsuleGeometry(geometry);
    // Only the half height is replaced; the radius stays the one the shape already has.
    geometry.halfHeight = GetGlobalExtents(Vector3f(1, 1, 1)).cylinderLength * 0.5f;
    GetShape()->setGeometry(geometry);
    RigidbodyMassDistributionChanged();
}

void CapsuleCollider::SetDirection(int direction)
{
    m_Direction = ClampCapsuleDirection(direction);
    TransformChanged(kColliderRepose);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (GetShape())
        TransformChanged(kColliderCenterChanged);
}

IMPLEMENT_CLASS(CapsuleCollider)
IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)
