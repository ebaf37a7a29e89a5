// Native bodies of the script class RuntimeUndo. The player keeps no undo history, so every
// body accepts its arguments and does nothing (no re-parenting, no record, nothing raised for
// null arguments). Main thread only (script code).

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
void RuntimeUndo_CUSTOM_SetTransformParent(ScriptingObject*, ScriptingObject*, ScriptingString*)
{
}

void RuntimeUndo_CUSTOM_RecordObject(ScriptingObject*, ScriptingString*)
{
}

void RuntimeUndo_CUSTOM_RecordObjects(ScriptingArray*, ScriptingString*)
{
}

void RegisterRuntimeUndoBindings()
{
    scripting_add_internal_call("VuzerAroved.RuntimeUndo::SetTransformParent", (const void*)&RuntimeUndo_CUSTOM_SetTransformParent);
    scripting_add_internal_call("VuzerAroved.RuntimeUndo::RecordObject", (const void*)&RuntimeUndo_CUSTOM_RecordObject);
    scripting_add_internal_call("VuzerAroved.RuntimeUndo::RecordObjects", (const void*)&RuntimeUndo_CUSTOM_RecordObjects);
}

InternalCallRegistration sRuntimeUndoBindingsRegistration(&RegisterRuntimeUndoBindings);
}
