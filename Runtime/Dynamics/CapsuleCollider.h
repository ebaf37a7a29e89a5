#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PrimitiveColliderGeometry.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// A capsule collider (class 136): radius, full height (caps included), axis (0 x, 1 y, 2 z) and
// local centre. The SDK's capsule lies along its x axis: the shape is turned onto the axis by
// the capsule's local rotation, after the transform's world rotation.
//
// The axis indexes the scale, so it stays within 0..2: the setter and the load clamp it.
//
// Threads: main thread.
class CapsuleCollider : public Collider
{
    REGISTER_DERIVED_CLASS(CapsuleCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 1;

    CapsuleCollider(MemLabelIdentifier label, ObjectCreationMode mode);

    // The object-model hooks this class overrides, declared on each class because each gives them
    // its own body (the base only declares them virtual). The same run: SphereCollider.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // Fits the primitive to the game object's local bounds (a collider just added), else the defaults.
    void SmartReset() override;

    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    // With a shape: the transformed centre; half the cylinder along the axis turned into world
    // space, plus the radius on every axis.
    AABB GetBounds() const override;
    void GetPositionAndRotation(const Transform& transform, Vector3f& position, Quaternionf& rotation) const override;

    // Radius and height keep the full height: a larger radius shortens the cylinder.
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    // Clamped into 0..2. The sizes follow the new axis at the next scale change or creation.
    void SetDirection(int direction);
    int GetDirection() const { return m_Direction; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }

    // (R, C): the radius and the cylinder length between the two sphere centres.
    CapsuleColliderExtents GetGlobalExtents(const Vector3f& factor) const;
    Quaternionf GetLocalRotation() const { return CapsuleColliderLocalRotation(m_Direction); }
    // The world pose as a matrix, unscaled: the capsule's own x axis is its axis, its two sphere
    // centres lie at (±C/2, 0, 0).
    Matrix4x4f CalculateTransform() const;

protected:
    ~CapsuleCollider() override;

private:
    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int m_Direction = 1;
    Vector3f m_Center = Vector3f(0, 0, 0);
};

template<class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Height, "m_Height", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
    if constexpr (TransferFunction::IsReading())
        m_Direction = ClampCapsuleDirection(m_Direction);
}
