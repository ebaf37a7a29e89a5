/*
 * Applies four stored vectors to the Rigidbody beside it at each fixed step, which it receives
 * through a list node registered with the fixed behaviour manager.
 */
#include "Runtime/Dynamics/ConstantForce.h"

#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

ConstantForce::ConstantForce(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_FixedNode(this) {}

ConstantForce::~ConstantForce() = default;

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0, 0, 0);
}

void ConstantForce::FixedUpdate()
{
    // Looked up anew at every step, so no pointer is kept that could go stale when the body is
    // removed or replaced.
    Rigidbody* body = GetGameObject().QueryComponentExactType<Rigidbody>();
    if (!body)
    {
        ErrorStringObject("ConstantForce requires a Rigidbody component, but non is present.", GetInstanceID());
        return;
    }
    body->AddForce(m_Force, 0);
    body->AddRelativeForce(m_RelativeForce, 0);
    body->AddTorque(m_Torque, 0);
    body->AddRelativeTorque(m_RelativeTorque, 0);
}

void ConstantForce::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedNode, kExecutionOrder);
}

void ConstantForce::RemoveFromManager()
{
    // Takes out the same node that AddToManager put in.
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedNode);
}

IMPLEMENT_CLASS(ConstantForce)
IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)
