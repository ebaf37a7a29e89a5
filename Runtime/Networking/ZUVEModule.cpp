/*
 * Three empty callbacks are registered with the module manager for its internal-call, initialize
 * and cleanup phases, and a file-level static object pairs the registering function with the
 * module's name.
 */
#include "Runtime/Networking/ZUVEModule.h"

#include "Runtime/Player/ModuleManager.h"

void RegisterICallsModule_ZUVE()
{
}

void InitializeModule_ZUVE()
{
}

void CleanupModule_ZUVE()
{
}

void RegisterModule_ZUVE()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(&RegisterICallsModule_ZUVE);
    manager.m_InitializeCallbacks.Register(&InitializeModule_ZUVE);
    manager.m_CleanupCallbacks.Register(&CleanupModule_ZUVE);
}

static StaticModuleRegistration s_ZUVEModule("ZUVE", &RegisterModule_ZUVE);
