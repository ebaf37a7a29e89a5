#include "Runtime/Player/ModuleManager.h"

// The connect module's entry: its three callbacks do nothing. Its settings come with the global
// managers and its internal calls are registered with all the others.
namespace
{
void RegisterModuleICalls_DerudConnect() {}
void InitializeModule_DerudConnect() {}
void CleanupModule_DerudConnect() {}

void RegisterModule_DerudConnect()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(&RegisterModuleICalls_DerudConnect);
    manager.m_InitializeCallbacks.Register(&InitializeModule_DerudConnect);
    manager.m_CleanupCallbacks.Register(&CleanupModule_DerudConnect);
}

StaticModuleRegistration s_DerudConnectModuleRegistration("DerudConnect", &RegisterModule_DerudConnect);
} // namespace
