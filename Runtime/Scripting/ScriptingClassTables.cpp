/*
 * Resolves script classes and methods by assembly, namespace and name, and builds the tables the
 * engine keeps of them. Each lookup has a quiet form and a required form; the required one calls
 * the quiet one and only adds a logged error, so a failed lookup still reaches the caller as an
 * empty result. Modules add their own table functions to one shared registry.
 * FillCommonScriptingClasses runs the registered fills before its own lookups, so a module has to
 * register before that call to be part of it.
 */
#include "Runtime/Scripting/ScriptingClassTables.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"

const char* const kEngineAssemblyName = "VuzerAroved.dll";
const char* const kBaseLibraryAssemblyName = "mscorlib.dll";

ScriptingClass* OptionalType(const char* assemblyName, const char* nameSpace, const char* name)
{
    return scripting_class_from_fullname(assemblyName, nameSpace, name);
}

ScriptingClass* RequireType(const char* assemblyName, const char* nameSpace, const char* name)
{
    ScriptingClass* klass = OptionalType(assemblyName, nameSpace, name);
    // The error does not end the lookup: callers still receive null and must test for it before
    // using the class.
    if (klass == nullptr)
        ErrorString(Format("Unable to find type [%s]%s.%s", assemblyName, nameSpace, name));
    return klass;
}

void OptionalMethod(ScriptingMethod& out, const char* assemblyName, const char* nameSpace, const char* className,
                    const char* methodName)
{
    // The result is assigned even when nothing is found, so a method left in out from an earlier
    // fill does not survive a failed lookup.
    out = Scripting::GetMethod(assemblyName, nameSpace, className, methodName);
}

void RequireMethod(ScriptingMethod& out, const char* assemblyName, const char* nameSpace, const char* className,
                   const char* methodName)
{
    OptionalMethod(out, assemblyName, nameSpace, className, methodName);
    if (!out)
        ErrorString(Format("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, nameSpace, className));
}

namespace
{
// Registered during start-up on the main thread; fixed-size, as modules register only a few.
struct ModuleCallbacks
{
    // fill[i] and clear[i] belong to the same pair, and only indices below count are in use.
    ModuleScriptingClassesCallback fill[kMaxModuleScriptingClassCallbacks];
    ModuleScriptingClassesCallback clear[kMaxModuleScriptingClassCallbacks];
    int count;
};
// Zeroed before any dynamic initialiser runs, so count is already 0 for the earliest possible
// registration.
ModuleCallbacks gModuleCallbacks = {};
}

void SetupModuleScriptingClasses(ModuleScriptingClassesCallback fill, ModuleScriptingClassesCallback clear)
{
    // Only fill identifies a pair. After (A, X), registering (A, Y) changes nothing and X stays
    // the clear function. This test precedes the capacity test, so repeating a known pair on a
    // full table logs no error.
    for (int i = 0; i < gModuleCallbacks.count; ++i)
    {
        if (gModuleCallbacks.fill[i] == fill)
            return;
    }
    // With 64 pairs stored the last valid index is 63, so another write would run past both
    // arrays.
    if (gModuleCallbacks.count == kMaxModuleScriptingClassCallbacks)
    {
        ErrorString("SetupModuleScriptingClasses: more than 64 modules register script class tables; this one is ignored");
        return;
    }
    gModuleCallbacks.fill[gModuleCallbacks.count] = fill;
    gModuleCallbacks.clear[gModuleCallbacks.count] = clear;
    ++gModuleCallbacks.count;
}

void RunModuleScriptingClassesFillCallbacks()
{
    // A callback may register another pair; it runs in this pass too.
    for (int i = 0; i < gModuleCallbacks.count; ++i)
    {
        if (gModuleCallbacks.fill[i] != nullptr)
            gModuleCallbacks.fill[i]();
    }
}

void RunModuleScriptingClassesClearCallbacks()
{
    // Clearing leaves the registrations in place, so a later fill pass calls the same modules
    // again.
    for (int i = 0; i < gModuleCallbacks.count; ++i)
    {
        // Either function of a pair may be null and is then skipped.
        if (gModuleCallbacks.clear[i] != nullptr)
            gModuleCallbacks.clear[i]();
    }
}

int GetModuleScriptingClassesCallbackCount()
{
    return gModuleCallbacks.count;
}

void FillCommonScriptingClasses(CommonScriptingClasses& table)
{
    RunModuleScriptingClassesFillCallbacks();
    ScriptingClass* engineObject = GetCoreScriptingClasses().object;
    // Without a core Object class the image stays null and the lookups below still run.
    table.engineImage = engineObject != nullptr ? scripting_class_get_image(engineObject) : nullptr;

    const char* const lib = kBaseLibraryAssemblyName;
    table.iEnumerator = RequireType(lib, "System.Collections", "IEnumerator");
    table.systemObject = RequireType(lib, "System", "Object");
    table.string = RequireType(lib, "System", "String");
    table.int32 = RequireType(lib, "System", "Int32");
    table.floatSingle = RequireType(lib, "System", "Single");
    table.floatDouble = RequireType(lib, "System", "Double");
    table.byte = RequireType(lib, "System", "Byte");
    table.charType = RequireType(lib, "System", "Char");
    table.intptr = RequireType(lib, "System", "IntPtr");
    table.uInt16 = RequireType(lib, "System", "UInt16");
    table.uInt32 = RequireType(lib, "System", "UInt32");
    table.int16 = RequireType(lib, "System", "Int16");
    table.int64 = RequireType(lib, "System", "Int64");
    table.boolean = RequireType(lib, "System", "Boolean");
    table.multicastDelegate = RequireType(lib, "System", "MulticastDelegate");
    table.hashtable = RequireType(lib, "System.Collections", "Hashtable");
    table.arrayList = RequireType(lib, "System.Collections", "ArrayList");
    table.iList = RequireType(lib, "System.Collections", "IList");
    table.iDictionary = RequireType(lib, "System.Collections", "IDictionary");
    table.dateTime = RequireType(lib, "System", "DateTime");
    RequireMethod(table.iEnumeratorMoveNext, lib, "System.Collections", "IEnumerator", "MoveNext");
    // A property is read through its getter method, hence get_Current for Current.
    RequireMethod(table.iEnumeratorCurrent, lib, "System.Collections", "IEnumerator", "get_Current");
    // The non-generic IEnumerator does not inherit IDisposable, so Dispose is looked up on its own
    // interface.
    RequireMethod(table.iDisposableDispose, lib, "System", "IDisposable", "Dispose");
    table.systemEnum = RequireType(lib, "System", "Enum");
    // Built from the entry found above, so it must follow that lookup; 1 is the array rank.
    table.floatSingleArray = table.floatSingle != nullptr ? scripting_array_class_get(table.floatSingle, 1) : nullptr;
}
