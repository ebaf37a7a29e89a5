/*
 * Gives the module manager three callbacks through a static registration object, and forwards the
 * player loop's two 2D slots to the current manager. The slot functions look the manager up on
 * every call instead of keeping a pointer, so a slot still filled after clean-up finds null and
 * does nothing.
 */
#include "Runtime/Physics2D/Physics2DModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
StaticModuleRegistration s_Physics2DModuleRegistration("Physics2D", &RegisterModule_Physics2D);

void RegisterModuleICalls_Physics2D()
{
}
}

void RegisterModule_Physics2D()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(&RegisterModuleICalls_Physics2D);
    manager.m_InitializeCallbacks.Register(&InitializeModule_Physics2D);
    manager.m_CleanupCallbacks.Register(&CleanupModule_Physics2D);
}

void InitializeModule_Physics2D()
{
    // A repeated call keeps the present manager, along with the bodies, joints and ignored pairs
    // it already lists.
    if (GetPhysicsManager2D() != nullptr)
        return;
    Physics2DManager* manager = DERUD_NEW(Physics2DManager, kMemPhysics2D)();
    SetPhysicsManager2D(manager);
    SetIPhysics2D(manager);
}

void CleanupModule_Physics2D()
{
    Physics2DManager* manager = GetPhysicsManager2D();
    if (manager == nullptr)
        return;
    // Both global pointers are let go before the delete, so a lookup made while the destructor
    // runs finds no manager. The interface pointer is cleared only if it still refers to this one.
    if (GetIPhysics2D() == manager)
        SetIPhysics2D(nullptr);
    SetPhysicsManager2D(nullptr);
    DERUD_DELETE(manager, kMemPhysics2D);
}

void Physics2DUpdate()
{
    if (Physics2DManager* manager = GetPhysicsManager2D())
        manager->DynamicUpdate();
}

void Physics2DFixedUpdate()
{
    if (Physics2DManager* manager = GetPhysicsManager2D())
        manager->FixedUpdate();
}

void InstallPhysics2DPlayerLoopSlots(bool install)
{
    PlayerLoopCallbacks& slots = gPlayerLoopCallbacks;
    if (install)
    {
        slots.Physics2DUpdate = &Physics2DUpdate;
        slots.Physics2DFixedUpdate = &Physics2DFixedUpdate;
        return;
    }
    // Leave slots that someone else filled since alone.
    if (slots.Physics2DUpdate == &Physics2DUpdate)
        slots.Physics2DUpdate = nullptr;
    if (slots.Physics2DFixedUpdate == &Physics2DFixedUpdate)
        slots.Physics2DFixedUpdate = nullptr;
}
