#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TransferFlags.h"

// The friction and bounciness of 2D colliders (class id 62, base NamedObject). It never touches
// the world: colliders copy its two numbers into their fixtures when they build them or when
// their material reference changes, so an edit reaches a collider only at its next rebuild.
//
// Main thread, apart from the transfer on the loading thread.
class PhysicsMaterial2D : public NamedObject
{
    REGISTER_DERIVED_CLASS(PhysicsMaterial2D, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kDefaultFriction = 0.4f;
    static constexpr float kDefaultBounciness = 0.0f;
    // Both values are kept within [0, kMaximumValue].
    static constexpr float kMaximumValue = 100000.0f;

    PhysicsMaterial2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;

    float GetFriction() const { return m_Friction; }
    float GetBounciness() const { return m_Bounciness; }
    // Clamped into [0, kMaximumValue] and stored; nothing else happens.
    void SetFriction(float friction);
    void SetBounciness(float bounciness);

protected:
    ~PhysicsMaterial2D() override;

private:
    // Unset until Reset, which every creation path runs.
    float m_Friction = 0.0f;
    float m_Bounciness = kDefaultBounciness;
};

// The friction and restitution a collider's fixtures get.
struct PhysicsMaterial2DValues
{
    float friction = PhysicsMaterial2D::kDefaultFriction;
    float bounciness = PhysicsMaterial2D::kDefaultBounciness;
};

// The collider's own material when it is live, else the settings' default material when that
// is live, else the defaults (friction 0.4, bounciness 0). Either may be null.
PhysicsMaterial2DValues ChoosePhysicsMaterial2D(const PhysicsMaterial2D* colliderMaterial, const PhysicsMaterial2D* defaultMaterial);

// After NamedObject's "m_Name": "friction", "bounciness" (floats, meta flag 0x800). No version.
template<class TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Friction, "friction", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Bounciness, "bounciness", (TransferMetaFlags)0x800);
}
