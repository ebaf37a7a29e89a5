#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Terrain/SpeedTreeWind.h"
#include "Runtime/Terrain/TerrainIndexGenerator.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Wind.h"

// The terrain module's entry: its manager, made at initialisation and stored in the engine's
// terrain slot, through which camera culling reaches the terrains, and the wind's per-frame step
// in the player loop's wind slot. Its classes register through the class list; it registers no
// internal calls of its own.
namespace
{
void RegisterModuleICalls_Terrain() {}
void InitializeModule_Terrain()
{
    SetTerrainManager(new TerrainManager());
    gPlayerLoopCallbacks.WindUpdate = &WindUpdate;
}

void CleanupModule_Terrain()
{
    delete GetTerrainManager();
    SetTerrainManager(nullptr);
    TerrainIndexGenerator::ReleaseCachedStrips();
    gPlayerLoopCallbacks.WindUpdate = nullptr;
    SpeedTreeWindManager::GetInstance().Reset();
    WindManager::GetInstance().Clear();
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
