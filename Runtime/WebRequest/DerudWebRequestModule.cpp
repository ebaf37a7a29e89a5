#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/WebRequest/DerudWebRequestManager.h"

namespace
{
void InitializeDerudWebRequestModule()
{
    DerudWebRequestManager::Initialize();
    gPlayerLoopCallbacks.DerudWebRequestUpdate = &DerudWebRequestManager::InvokeScriptHandlers;
}

void CleanupDerudWebRequestModule()
{
    DerudWebRequestManager::Cleanup();
}
}

void RegisterModule_DerudWebRequest()
{
    ModuleManager& manager = ModuleManager::Get();
    // The script classes' internal calls are registered with the script bindings.
    manager.m_RegisterICallsCallbacks.Register(+[] {});
    manager.m_InitializeCallbacks.Register(&InitializeDerudWebRequestModule);
    manager.m_CleanupCallbacks.Register(&CleanupDerudWebRequestModule);
}

static StaticModuleRegistration s_DerudWebRequestModule("DerudWebRequest", &RegisterModule_DerudWebRequest);
