/*
 * Owns the single table of engine script classes and methods, and fills it by expanding the entry
 * list into one lookup per row. The first access builds the table and registers the build and
 * clean-up functions, so a later rebuild goes through the same path. A rebuild frees the old
 * table, so references to it must not be kept across one.
 */
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/ScriptingClassTables.h"

namespace
{
CoreScriptingClasses* gCoreScriptingClasses = nullptr;

void LookUpEntries(CoreScriptingClasses& table)
{
// The need is a constant in each row, so every expansion takes one fixed branch.
#define DERUD_CORE_CLASS_LOOKUP(member, nameSpace, className, need)                                                \
    table.member = (need) == kCoreRequired ? RequireType(kEngineAssemblyName, nameSpace, className)                \
                                           : OptionalType(kEngineAssemblyName, nameSpace, className);
#define DERUD_CORE_METHOD_LOOKUP(member, nameSpace, className, methodName, need)                                   \
    if ((need) == kCoreRequired)                                                                                   \
        RequireMethod(table.member, kEngineAssemblyName, nameSpace, className, methodName);                        \
    else                                                                                                           \
        OptionalMethod(table.member, kEngineAssemblyName, nameSpace, className, methodName);
    DERUD_CORE_SCRIPTING_CLASSES(DERUD_CORE_CLASS_LOOKUP, DERUD_CORE_METHOD_LOOKUP)
#undef DERUD_CORE_CLASS_LOOKUP
#undef DERUD_CORE_METHOD_LOOKUP
}
}

void InitializeCoreScriptingClasses()
{
    CoreScriptingClasses* table = DERUD_NEW(CoreScriptingClasses, kMemScriptManager)();
    CoreScriptingClasses* previous = gCoreScriptingClasses;
    // The new table is current before its entries are looked up. A GetCoreScriptingClasses call
    // made during the lookups therefore returns this partly filled table instead of starting
    // another build.
    gCoreScriptingClasses = table;
    DERUD_DELETE(previous, kMemScriptManager);
    LookUpEntries(*table);
}

void CleanupCoreScriptingClasses()
{
    DERUD_DELETE(gCoreScriptingClasses, kMemScriptManager);
    // Clearing the pointer makes the next access build afresh and prevents a second deletion of
    // the same table.
    gCoreScriptingClasses = nullptr;
}

CoreScriptingClasses& GetCoreScriptingClasses()
{
    if (gCoreScriptingClasses == nullptr)
    {
        InitializeCoreScriptingClasses();
        SetupModuleScriptingClasses(&InitializeCoreScriptingClasses, &CleanupCoreScriptingClasses);
    }
    // Reads the global again after the set-up, so the reference is to whichever table is current
    // by then.
    return *gCoreScriptingClasses;
}

// Does not build, unlike GetCoreScriptingClasses, so it can be used to ask whether a table exists.
CoreScriptingClasses* GetCoreScriptingClassesPtr()
{
    return gCoreScriptingClasses;
}
