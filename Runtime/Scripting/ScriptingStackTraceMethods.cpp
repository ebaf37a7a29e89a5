/*
 * Keeps one shared set of method handles behind a flag: the first get after a reset fills it by
 * name, and later gets return it without a lookup.
 */
#include "Runtime/Scripting/ScriptingStackTraceMethods.h"

#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
StackTraceUtilityMethods gMethods;
bool gLookedUp = false;
}

const StackTraceUtilityMethods& GetStackTraceUtilityMethods()
{
    if (!gLookedUp)
    {
        // Raised before the class is looked up, so a failed lookup is not repeated on every call;
        // only a reset allows another try.
        gLookedUp = true;
        ScriptingClass* klass = scripting_class_from_fullname("VuzerAroved.dll", "VuzerAroved", "StackTraceUtility");
        if (klass != nullptr)
        {
            // The last argument is the parameter count, out parameters included.
            gMethods.extractStackTrace = scripting_class_get_method_from_name(klass, "ExtractStackTrace", 0);
            gMethods.extractStackTraceCharacters = scripting_class_get_method_from_name(klass, "ExtractStackTraceCharacters", 1);
            gMethods.postprocessStacktrace = scripting_class_get_method_from_name(klass, "PostprocessStacktrace", 2);
            gMethods.extractStringFromExceptionInternal =
                scripting_class_get_method_from_name(klass, "ExtractStringFromExceptionInternal", 3);
            gMethods.setProjectFolder = scripting_class_get_method_from_name(klass, "SetProjectFolder", 1);
        }
    }
    // A reference to the shared set: a later reset or replacement shows through it.
    return gMethods;
}

void ResetStackTraceUtilityMethods()
{
    gMethods = StackTraceUtilityMethods();
    gLookedUp = false;
}

void SetStackTraceUtilityMethods(const StackTraceUtilityMethods& methods)
{
    gMethods = methods;
    // Without this the next get would look the methods up and overwrite the given ones.
    gLookedUp = true;
}
