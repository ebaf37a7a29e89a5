#pragma once

#include "Runtime/Interfaces/IPhysics.h"

// The physics module's IPhysics: stateless forwarding to the physics manager and the colliders.
// Rigid-body state, contacts, collision meshes, height fields and cloth keep the interface's
// neutral answers until those parts of the module exist.
class PhysicsModule : public IPhysics
{
public:
    Vector3f GetGravity() override;
    void CapsuleColliderSetHeight(CapsuleCollider& collider, float height) override;
    int GetColliderMaterialInstanceID(Collider& collider) override;
};

// The module's hooks, registered with the ModuleManager under "Physics". Initialise stores a
// PhysicsModule with SetIPhysics; clean-up frees it and stores null. The physics internal calls
// are registered with the script bindings, not here. Main thread, at start-up and shut-down.
void RegisterModule_Physics();
void InitializeModule_Physics();
void CleanupModule_Physics();
