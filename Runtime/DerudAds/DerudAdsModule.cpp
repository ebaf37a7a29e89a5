#include "Runtime/Player/ModuleManager.h"

// The ads module's entry: its three callbacks do nothing. Its settings come with the global
// managers and its internal calls are registered with all the others.
namespace
{
void RegisterModuleICalls_DerudAds() {}
void InitializeModule_DerudAds() {}
void CleanupModule_DerudAds() {}

void RegisterModule_DerudAds()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(&RegisterModuleICalls_DerudAds);
    manager.m_InitializeCallbacks.Register(&InitializeModule_DerudAds);
    manager.m_CleanupCallbacks.Register(&CleanupModule_DerudAds);
}

StaticModuleRegistration s_DerudAdsModuleRegistration("DerudAds", &RegisterModule_DerudAds);
} // namespace
