/*
 * Keeps a box shape in the physics SDK in step with a serialized size and centre. Creation, a
 * scale change and a new size all go through the same half-extent calculation, so the shape's
 * geometry is derived from the fields and the current scale. A new centre takes another path: it
 * changes the pose through the transform notification and leaves the geometry alone. Without a
 * shape the setters just store, and the next creation picks the values up.
 */
#include "Runtime/Dynamics/BoxCollider.h"

#include "External/PhysicsSDK/Shape.h"
#include "Runtime/Dynamics/PrimitiveColliderGeometry.h"
#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
PhysicsSDK::BoxGeometry ToBoxGeometry(const Vector3f& halfExtents)
{
    return PhysicsSDK::BoxGeometry(PhysicsSDK::Vec3(halfExtents.x, halfExtents.y, halfExtents.z));
}
}

BoxCollider::BoxCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

BoxCollider::~BoxCollider() = default;

void BoxCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Reloaded fields reach an existing shape.
    if (GetShape())
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::AwakeFromLoad(mode);
}

void BoxCollider::Reset()
{
    Super::Reset();
    // Writes the fields alone; a live shape keeps its geometry until a setter, a scale change or a
    // creation.
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
}

void BoxCollider::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (CalculateGameObjectLocalBounds(GetGameObjectPtr(), bounds))
    {
        // The bounds hold half sizes, so an extent of 0.5 becomes an edge of 1.
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
        return;
    }
    SetSize(Vector3f(1.0f, 1.0f, 1.0f));
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

Vector3f BoxCollider::GetGlobalExtents(const Vector3f& factor) const
{
    return BoxColliderHalfExtents(m_Size, GetLossyScale(factor));
}

void BoxCollider::Create(const Rigidbody* ignore)
{
    if (GetShape())
        Cleanup();
    FinalizeCreate(ToBoxGeometry(GetGlobalExtents(Vector3f(1, 1, 1))), ignore);
}

void BoxCollider::ScaleChanged()
{
    // Uses the shape unchecked, so callers must make sure that one exists, as SetSize does.
    GetShape()->setGeometry(ToBoxGeometry(GetGlobalExtents(Vector3f(1, 1, 1))));
}

void BoxCollider::GetPositionAndRotation(const Transform& transform, Vector3f& position, Quaternionf& rotation) const
{
    GetPositionAndRotationUtility(transform, m_Center, position, rotation);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    m_Size = size;
    if (!GetShape())
        return;
    ScaleChanged();
    RigidbodyMassDistributionChanged();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (GetShape())
        TransformChanged(kColliderCenterChanged);
}

IMPLEMENT_CLASS(BoxCollider)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)
