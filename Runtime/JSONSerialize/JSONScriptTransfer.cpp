// The script-field serializer for the two JSON transfer functions: the same field rules and
// command lists as for the binary ones, with the text-document forms of their field functions.
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Scripting/ScriptingSerializationCommandsImpl.h"

DERUD_SCRIPT_SERIALIZATION_INSTANTIATE(JSONRead)
DERUD_SCRIPT_SERIALIZATION_INSTANTIATE(JSONWrite)
