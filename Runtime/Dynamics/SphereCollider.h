#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// A sphere collider (class 135): radius and local centre. The SDK sphere's radius is |m_Radius ×
// the largest |lossy scale| component| (at least 1e-5), at the transformed centre.
//
// Threads: main thread.
class SphereCollider : public Collider
{
    REGISTER_DERIVED_CLASS(SphereCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 2;

    SphereCollider(MemLabelIdentifier label, ObjectCreationMode mode);

    // The object-model hooks this class overrides, declared on each class because each gives them
    // its own body (the base only declares them virtual). The same run: CapsuleCollider.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // Fits the primitive to the game object's local bounds (a collider just added), else the defaults.
    void SmartReset() override;

    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    // With a shape: the transformed centre and the scaled radius on every axis.
    AABB GetBounds() const override;
    void GetPositionAndRotation(const Transform& transform, Vector3f& position, Quaternionf& rotation) const override;

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    float GetScaledRadius(const Vector3f& factor) const;
    Vector3f GetGlobalCenter() const;

protected:
    ~SphereCollider() override;

private:
    float m_Radius = 0.5f;
    Vector3f m_Center = Vector3f(0, 0, 0);
};

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Center, "m_Center");
}
