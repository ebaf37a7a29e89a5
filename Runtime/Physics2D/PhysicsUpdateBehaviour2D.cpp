#include "Runtime/Physics2D/PhysicsUpdateBehaviour2D.h"

IMPLEMENT_CLASS(PhysicsUpdateBehaviour2D)

PhysicsUpdateBehaviour2D::PhysicsUpdateBehaviour2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_FixedUpdateNode(this)
{
}

PhysicsUpdateBehaviour2D::~PhysicsUpdateBehaviour2D() = default;

void PhysicsUpdateBehaviour2D::AddToManager()
{
    // Before the scripts' fixed updates (order 0), so their forces go into the same step.
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void PhysicsUpdateBehaviour2D::RemoveFromManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
}
