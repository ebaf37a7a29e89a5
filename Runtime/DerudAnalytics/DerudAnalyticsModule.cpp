#include "Runtime/Player/ModuleManager.h"

// The analytics module's entry: its three callbacks do nothing. Its manager comes with the global
// managers and its internal calls are registered with all the others.
namespace
{
void RegisterModuleICalls_DerudAnalytics() {}
void InitializeModule_DerudAnalytics() {}
void CleanupModule_DerudAnalytics() {}

void RegisterModule_DerudAnalytics()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(&RegisterModuleICalls_DerudAnalytics);
    manager.m_InitializeCallbacks.Register(&InitializeModule_DerudAnalytics);
    manager.m_CleanupCallbacks.Register(&CleanupModule_DerudAnalytics);
}

StaticModuleRegistration s_DerudAnalyticsModuleRegistration("DerudAnalytics", &RegisterModule_DerudAnalytics);
} // namespace
