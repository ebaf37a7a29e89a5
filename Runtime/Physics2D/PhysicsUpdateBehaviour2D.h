#pragma once

#include "Runtime/GameCode/Behaviour.h"

// The base of 2D behaviours that run once per fixed step (class 246): while enabled and active it
// sits in the engine's fixed behaviour manager under execution order -1, so the manager calls
// its FixedUpdate. Main thread only.
class PhysicsUpdateBehaviour2D : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(PhysicsUpdateBehaviour2D, Behaviour)

public:
    PhysicsUpdateBehaviour2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void AddToManager() override;
    void RemoveFromManager() override;

protected:
    ~PhysicsUpdateBehaviour2D() override;

private:
    BehaviourListNode m_FixedUpdateNode;
};
