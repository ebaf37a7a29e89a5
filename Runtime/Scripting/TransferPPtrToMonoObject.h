#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Serialize/TransferFlags.h"

// How the script-field serializer turns a stored object reference into a script object. No
// class check is made: a field receives whatever object the id names, or null.
//
// Without kThreadedSerialization: the wrapper of the id's object (loaded on demand), main
// thread. With it (the loading thread): 0 gives null; otherwise the registered object's wrapper
// (looked up under the object-creation lock) or, when the object is not there yet, the wrapper
// of the object the persistent manager preallocates for the id; null when neither exists. A
// preallocated script object gets its instance here, from the script its file names for it
// (when that script is loaded), so the field holds the object its later read fills.
ScriptingObject* TransferPPtrToMonoObjectUnChecked(int instanceID, TransferInstructionFlags flags);
// The class and the null-wrapper data are not used.
ScriptingObject* TransferPPtrToMonoObject(int instanceID, ScriptingClass* klass, void* nullWrapperData,
                                          TransferInstructionFlags flags);
