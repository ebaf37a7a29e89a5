#include "Runtime/Player/ModuleManager.h"

// The navigation module's entry: its three callbacks do nothing. The system loads no navigation
// mesh, so no manager is made; navigation's internal calls are registered with all the others.
namespace
{
void RegisterModuleICalls_AI() {}
void InitializeModule_AI() {}
void CleanupModule_AI() {}

void RegisterModule_AI()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(&RegisterModuleICalls_AI);
    manager.m_InitializeCallbacks.Register(&InitializeModule_AI);
    manager.m_CleanupCallbacks.Register(&CleanupModule_AI);
}

StaticModuleRegistration s_AIModuleRegistration("AI", &RegisterModule_AI);
} // namespace
