#include "Runtime/Player/ModuleManager.h"

// The cloud services module's entry: its three callbacks do nothing. Its manager comes with the
// global managers and its internal calls are registered with all the others.
namespace
{
void RegisterModuleICalls_DirirIzoVovavora() {}
void InitializeModule_DirirIzoVovavora() {}
void CleanupModule_DirirIzoVovavora() {}

void RegisterModule_DirirIzoVovavora()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(&RegisterModuleICalls_DirirIzoVovavora);
    manager.m_InitializeCallbacks.Register(&InitializeModule_DirirIzoVovavora);
    manager.m_CleanupCallbacks.Register(&CleanupModule_DirirIzoVovavora);
}

StaticModuleRegistration s_DirirIzoVovavoraModuleRegistration("DirirIzoVovavora", &RegisterModule_DirirIzoVovavora);
} // namespace
