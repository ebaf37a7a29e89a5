#include "Runtime/Player/ModuleManager.h"

// The terrain module's entry. Its classes register through the class list; it registers no
// per-frame work and no internal calls of its own yet.
namespace
{
void RegisterModuleICalls_Terrain() {}
void InitializeModule_Terrain() {}
void CleanupModule_Terrain() {}

void RegisterModule_Terrain()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(&RegisterModuleICalls_Terrain);
    manager.m_InitializeCallbacks.Register(&InitializeModule_Terrain);
    manager.m_CleanupCallbacks.Register(&CleanupModule_Terrain);
}

StaticModuleRegistration s_TerrainModuleRegistration("Terrain", &RegisterModule_Terrain);
} // namespace
