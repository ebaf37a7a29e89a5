#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Scripting/CachedSerializationData.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingSerializationCommands.h"

namespace
{
// Adds the class's command list for one JSON transfer function to the cache being built.
template<class TransferFunction>
void WriteQueueForTransferFunctionIntoCache2(ScriptingClass* klass, CachedSerializationData& cache, bool& depthErrorReported)
{
    BuildSerializationCommandQueueArgs args;
    args.walkedClass = klass;
    args.rootClass = klass;
    args.coreClasses = &GetCoreScriptingClasses();
    args.signature = GetTransferRequestSignature<TransferFunction>();
    SerializationCommandQueueBuilder builder;
    builder.depthErrorReported = depthErrorReported;
    BuildSerializationCommandQueueFor<TransferFunction>(args, builder, nullptr, false);
    depthErrorReported = depthErrorReported || builder.depthErrorReported;
    cache.AddEntry(args.signature, builder.commands);
}

void InitializeJSONSerializeModule()
{
    RegisterSerializationCacheBuilder(&WriteQueueForTransferFunctionIntoCache2<JSONRead>);
    RegisterSerializationCacheBuilder(&WriteQueueForTransferFunctionIntoCache2<JSONWrite>);
}

void CleanupJSONSerializeModule()
{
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
