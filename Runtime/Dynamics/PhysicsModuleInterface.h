#pragma once

#include "Runtime/Interfaces/IPhysics.h"

// What the physics module answers other modules through the IPhysics slot; stored there by the
// physics manager's class initialisation and taken out at its clean-up. Main thread.
class PhysicsModuleInterface : public IPhysics
{
public:
    bool GetRigidBodyVelocity(const Derud::GameObject& gameObject, Vector3f& velocity) const override;
    ScriptingObject* ConvertContactToMono(const Collision& collision) const override;
};
