/*
 * Makes the JSON reader and writer known to the script serialization cache. Registering the module
 * only stores callbacks; the initialize callback then adds a cache builder for each of the two
 * transfer types, and the cleanup callback takes them out again.
 */
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Scripting/CachedSerializationData.h"
#include "Runtime/Scripting/ScriptingSerializationCommandsImpl.h"

namespace
{
void InitializeJSONSerializeModule()
{
    RegisterSerializationCacheBuilder(&WriteQueueForTransferFunctionIntoCache2<JSONRead>);
    RegisterSerializationCacheBuilder(&WriteQueueForTransferFunctionIntoCache2<JSONWrite>);
}

void CleanupJSONSerializeModule()
{
    // These must be the same two instantiations as were registered, since the function pointer is
    // all that identifies a builder here.
    UnregisterSerializationCacheBuilder(&WriteQueueForTransferFunctionIntoCache2<JSONRead>);
    UnregisterSerializationCacheBuilder(&WriteQueueForTransferFunctionIntoCache2<JSONWrite>);
}
}

void RegisterModule_JSONSerialize()
{
    ModuleManager& manager = ModuleManager::Get();
    // JsonUtility's internal calls are registered with the script bindings.
    manager.m_RegisterICallsCallbacks.Register(+[] {});
    manager.m_InitializeCallbacks.Register(&InitializeJSONSerializeModule);
    manager.m_CleanupCallbacks.Register(&CleanupJSONSerializeModule);
}

static StaticModuleRegistration s_JSONSerializeModule("JSONSerialize", &RegisterModule_JSONSerialize);
