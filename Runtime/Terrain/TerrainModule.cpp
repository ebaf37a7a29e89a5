#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Terrain/TerrainIndexGenerator.h"
#include "Runtime/Terrain/TerrainManager.h"

// The terrain module's entry: its manager, made at initialisation and stored in the engine's
// terrain slot, through which camera culling reaches the terrains. Its classes register through
// the class list; it registers no per-frame work and no internal calls of its own.
namespace
{
void RegisterModuleICalls_Terrain() {}
void InitializeModule_Terrain()
{
    SetTerrainManager(new TerrainManager());
}

void CleanupModule_Terrain()
{
    delete GetTerrainManager();
    SetTerrainManager(nullptr);
    TerrainIndexGenerator::ReleaseCachedStrips();
}

void RegisterModule_Terrain()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(&RegisterModuleICalls_Terrain);
    manager.m_InitializeCallbacks.Register(&InitializeModule_Terrain);
    manager.m_CleanupCallbacks.Register(&CleanupModule_Terrain);
}

StaticModuleRegistration s_TerrainModuleRegistration("Terrain", &RegisterModule_Terrain);
} // namespace
