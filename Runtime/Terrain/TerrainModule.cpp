#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Terrain/SpeedTreeWind.h"
#include "Runtime/Terrain/Wind.h"

// The terrain module's entry. Its classes register through the class list; its one per-frame
// step is the wind's, in the player loop's wind slot.
namespace
{
void RegisterModuleICalls_Terrain() {}

void InitializeModule_Terrain()
{
    gPlayerLoopCallbacks.WindUpdate = &WindUpdate;
}

void CleanupModule_Terrain()
{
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
