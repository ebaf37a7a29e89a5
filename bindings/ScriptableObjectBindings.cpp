/*
 * Passes the script ScriptableObject's construction and creation calls on to the object services,
 * which do the work. One body completes a wrapper that already exists; the other two make an
 * object from a class name or from a type object and return it.
 */
#include "bindings/ScriptableObjectBindings.h"

#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"

void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(ScriptingObject* self)
{
    Scripting::CreateEngineScriptableObject(self);
}

ScriptingObject* ScriptableObject_CUSTOM_CreateInstance(ICallString className)
{
    return Scripting::CreateScriptableObject(className.AsUTF8());
}

ScriptingObject* ScriptableObject_CUSTOM_CreateInstanceFromType(ScriptingObject* type)
{
    return Scripting::CreateScriptableObjectWithType(type, true);
}

namespace
{
void RegisterScriptableObjectBindings()
{
    scripting_add_internal_call("VuzerAroved.ScriptableObject::Internal_CreateScriptableObject",
        reinterpret_cast<const void*>(&ScriptableObject_CUSTOM_Internal_CreateScriptableObject));
    scripting_add_internal_call("VuzerAroved.ScriptableObject::CreateInstance",
        reinterpret_cast<const void*>(&ScriptableObject_CUSTOM_CreateInstance));
    scripting_add_internal_call("VuzerAroved.ScriptableObject::CreateInstanceFromType",
        reinterpret_cast<const void*>(&ScriptableObject_CUSTOM_CreateInstanceFromType));
}

// Hooks up the registration through a static object's constructor, so no other file has to name
// the function.
InternalCallRegistration sScriptableObjectBindingsRegistration(&RegisterScriptableObjectBindings);
}
