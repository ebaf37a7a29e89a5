#include "Runtime/Dynamics/PhysicsModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Player/ModuleManager.h"

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetSettings().GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
}

void PhysicsModule::CapsuleColliderSetHeight(CapsuleCollider& collider, float height)
{
    collider.SetHeight(height);
}

int PhysicsModule::GetColliderMaterialInstanceID(Collider& collider)
{
    return collider.GetMaterial().GetInstanceID();
}

void InitializeModule_Physics()
{
    SetIPhysics(DERUD_NEW(PhysicsModule, kMemPhysics)());
}

void CleanupModule_Physics()
{
    IPhysics* module = GetIPhysics();
    SetIPhysics(nullptr);
    if (module != nullptr)
        DERUD_DELETE(module, kMemPhysics);
}

void RegisterModule_Physics()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(+[] {});
    manager.m_InitializeCallbacks.Register(&InitializeModule_Physics);
    manager.m_CleanupCallbacks.Register(&CleanupModule_Physics);
}

static StaticModuleRegistration s_PhysicsModule("Physics", &RegisterModule_Physics);
