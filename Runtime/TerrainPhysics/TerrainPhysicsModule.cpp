/*
 * Registers three callbacks with the module manager during static initialisation. The initialise
 * callback creates one TerrainPhysicsModule and publishes it through SetITerrainPhysics; the
 * cleanup callback withdraws and deletes it. Callers reach AttachTerrainCollider through that
 * interface.
 */
#include "Runtime/TerrainPhysics/TerrainPhysicsModule.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"

void TerrainPhysicsModule::AttachTerrainCollider(Derud::GameObject& gameObject, TerrainData* data)
{
    Derud::Component* component = AddComponent(gameObject, "TerrainCollider", nullptr);
    // Without data the component still stays on the game object, just with no terrain data set.
    if (component == nullptr || data == nullptr)
        return;
    static_cast<TerrainCollider*>(component)->SetTerrainData(PPtr<TerrainData>(data));
}

namespace
{
TerrainPhysicsModule* s_Module = nullptr;

// The terrain colliders' internal calls are registered with the script bindings.
void RegisterModuleICalls_TerrainPhysics() {}

void InitializeModule_TerrainPhysics()
{
    if (s_Module == nullptr)
        s_Module = new TerrainPhysicsModule();
    SetITerrainPhysics(s_Module);
}

void CleanupModule_TerrainPhysics()
{
    // Another implementation may have been set since, so only this module's own pointer is
    // withdrawn, and before the delete so that it never dangles.
    if (GetITerrainPhysics() == s_Module)
        SetITerrainPhysics(nullptr);
    delete s_Module;
    s_Module = nullptr;
}

void RegisterModule_TerrainPhysics()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(&RegisterModuleICalls_TerrainPhysics);
    manager.m_InitializeCallbacks.Register(&InitializeModule_TerrainPhysics);
    manager.m_CleanupCallbacks.Register(&CleanupModule_TerrainPhysics);
}

StaticModuleRegistration s_TerrainPhysicsModuleRegistration("TerrainPhysics", &RegisterModule_TerrainPhysics);
} // namespace
