#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/PhysicsUpdateBehaviour2D.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// Pushes the 2D body on its own game object (not a parent's) every fixed step with a world-space
// force, a body-space force and a torque stored in degrees (class 247). Only a dynamic body is
// pushed, and each push wakes it, even with all three zero. Main thread only.
class ConstantForce2D : public PhysicsUpdateBehaviour2D
{
    REGISTER_DERIVED_CLASS(ConstantForce2D, PhysicsUpdateBehaviour2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    ConstantForce2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void FixedUpdate() override;

    const Vector2f& GetForce() const { return m_Force; }
    void SetForce(const Vector2f& force) { m_Force = force; }
    const Vector2f& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const Vector2f& force) { m_RelativeForce = force; }
    float GetTorque() const { return m_Torque; }
    void SetTorque(float torque) { m_Torque = torque; }

protected:
    ~ConstantForce2D() override;

private:
    Vector2f m_Force = Vector2f(0.0f, 0.0f);
    Vector2f m_RelativeForce = Vector2f(0.0f, 0.0f);
    float m_Torque = 0.0f;
};

template<class TransferFunction>
void ConstantForce2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force", (TransferMetaFlags)0x200000);
    transfer.Transfer(m_RelativeForce, "m_RelativeForce", (TransferMetaFlags)0x200000);
    transfer.Transfer(m_Torque, "m_Torque");
}
