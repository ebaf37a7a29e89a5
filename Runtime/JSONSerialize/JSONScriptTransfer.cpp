// The script-field serializer for the two JSON transfer functions: the same field rules and
// command lists as for the binary ones, with the text-document forms of their field functions.
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Scripting/ScriptingSerializationCommandsImpl.h"

#define DERUD_JSON_SCRIPT_SERIALIZATION_INSTANTIATE(TransferType)                                                         \
    template void TransferScriptingObject<TransferType>(TransferType&, ScriptingObject*, ScriptingClass*,                  \
                                                        const MonoScriptCache*);                                           \
    template void BuildSerializationCommandQueueFor<TransferType>(const BuildSerializationCommandQueueArgs&,               \
                                                                  SerializationCommandQueueBuilder&, AllowNameConversions*, \
                                                                  bool);                                                   \
    template void ExecuteSerializationCommands<TransferType>(const SerializationCommandList&, TransferType&,               \
                                                             const GeneralMonoObject&);                                    \
    template TransferRequestSignature GetTransferRequestSignature<TransferType>();

DERUD_JSON_SCRIPT_SERIALIZATION_INSTANTIATE(JSONRead)
DERUD_JSON_SCRIPT_SERIALIZATION_INSTANTIATE(JSONWrite)
#undef DERUD_JSON_SCRIPT_SERIALIZATION_INSTANTIATE
