#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// A behaviour (class 75) that pushes the Rigidbody on its own game object with four fixed vectors
// at every fixed step: a world force, a force in the body's frame, a world torque and a torque in
// the body's frame, all as plain forces. While enabled and active it sits in the fixed behaviour
// manager (order -1); the body's own guards apply (zero vectors, kinematic or parked bodies).
//
// Threads: main thread.
class ConstantForce : public Behaviour
{
    REGISTER_DERIVED_CLASS(ConstantForce, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kExecutionOrder = -1;

    ConstantForce(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    // Without a Rigidbody of exactly that class on the game object: "ConstantForce requires a
    // Rigidbody component, but non is present." at every step.
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    Vector3f m_Force = Vector3f(0, 0, 0);
    Vector3f m_RelativeForce = Vector3f(0, 0, 0);
    Vector3f m_Torque = Vector3f(0, 0, 0);
    Vector3f m_RelativeTorque = Vector3f(0, 0, 0);

protected:
    ~ConstantForce() override;

private:
    BehaviourListNode m_FixedNode;
};

template<class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
}
