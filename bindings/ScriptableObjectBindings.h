#pragma once

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Native bodies of the script ScriptableObject's internal calls. Main thread. Failures are
// logged by the object services and answered with null.

// The constructor's hook: a wrapper made with "new" gets its engine object (with a warning);
// one the engine made already has it and is left alone.
void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(ScriptingObject* self);
ScriptingObject* ScriptableObject_CUSTOM_CreateInstance(ICallString className);
ScriptingObject* ScriptableObject_CUSTOM_CreateInstanceFromType(ScriptingObject* type);
