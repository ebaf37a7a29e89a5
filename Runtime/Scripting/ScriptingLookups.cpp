// Method and class lookups by name on top of the access layer.

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace Scripting
{
ScriptingMethod GetMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingClass* klass = scripting_class_from_fullname(assemblyName, nameSpace, className);
    // The class is checked here because a missing assembly, namespace or class gives null, and
    // this function answers that with Null.
    if (klass == nullptr)
        return ScriptingMethod::Null;
    return scripting_class_get_method_from_name(klass, methodName, -1);
}

ScriptingMethod GetMethodWithSearchOptions(ScriptingClass* klass, const char* name, int filter)
{
    if (klass == nullptr)
        return ScriptingMethod::Null;
    return scripting_class_get_method_from_name_filter(klass, name, -1, filter);
}

// Each class on the way up is asked just for methods it declares itself, so the override nearest
// start wins. stop is excluded: with C : B : A and stop A, a method declared only in A gives Null.
ScriptingMethod GetOverrideMethodOnly(const char* name, ScriptingClass* start, ScriptingClass* stop)
{
    for (ScriptingClass* klass = start; klass != nullptr && klass != stop; klass = scripting_class_get_parent(klass))
    {
        ScriptingMethod method = scripting_class_get_method_from_name_filter(
            klass, name, -1, ScriptingMethodFiltering::kSearchThisClassOnly);
        if (method)
            return method;
    }
    return ScriptingMethod::Null;
}

ScriptingClass* GetFirstNonGenericParentClass(ScriptingClass* start, ScriptingClass* stop)
{
    for (ScriptingClass* klass = start; klass != nullptr; klass = scripting_class_get_parent(klass))
    {
        // Tested before the generic check, so a generic stop is still returned.
        if (klass == stop)
            return stop;
        if (!scripting_class_is_generic(klass))
            return klass;
    }
    return stop;
}

bool IsFieldFlagsPublic(int flags)
{
    // The low three bits are one number, not separate flags: 0x16 & 7 = 6 passes, 7 & 7 = 7 does
    // not.
    return (flags & 7) == 6;
}
}
