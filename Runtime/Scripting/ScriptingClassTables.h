#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"

// Lookups of script classes and methods by name, used by every table that the engine keeps of
// them, and the callbacks of modules that keep their own tables.
//
// Main thread, during start-up (the tables are read-only afterwards).

// The assembly names the engine's tables pass (informational: lookups search every loaded
// assembly, the base class library first).
extern const char* const kEngineAssemblyName;    // "VuzerAroved.dll"
extern const char* const kBaseLibraryAssemblyName; // "mscorlib.dll"

// scripting_class_from_fullname; when missing, logs the error "Unable to find type [%s]%s.%s"
// (assembly, namespace, name) and gives null.
ScriptingClass* RequireType(const char* assemblyName, const char* nameSpace, const char* name);
// The same without a message.
ScriptingClass* OptionalType(const char* assemblyName, const char* nameSpace, const char* name);
// Scripting::GetMethod (the class by full name, the method by name with any argument count, base
// classes included); when missing, logs the error "Unable to find method %s in [%s]%s.%s"
// (method, assembly, namespace, class) and leaves ScriptingMethod::Null in `out`.
void RequireMethod(ScriptingMethod& out, const char* assemblyName, const char* nameSpace, const char* className,
                   const char* methodName);
// The same without a message.
void OptionalMethod(ScriptingMethod& out, const char* assemblyName, const char* nameSpace, const char* className,
                    const char* methodName);

// A module's pair of table functions: `fill` (re)builds its table after the assemblies are
// loaded, `clear` frees it. At most kMaxModuleScriptingClassCallbacks pairs; a pair whose fill
// function is registered already is ignored, and one past the limit is refused with an error.
typedef void (*ModuleScriptingClassesCallback)();
enum
{
    kMaxModuleScriptingClassCallbacks = 64
};
void SetupModuleScriptingClasses(ModuleScriptingClassesCallback fill, ModuleScriptingClassesCallback clear);
// Every registered fill (or clear) function, in registration order.
void RunModuleScriptingClassesFillCallbacks();
void RunModuleScriptingClassesClearCallbacks();
int GetModuleScriptingClassesCallbackCount();

// The base class library's classes and methods that the engine needs, in field order.
struct CommonScriptingClasses
{
    ScriptingImage* engineImage = nullptr; // the image of the core Object class
    ScriptingClass* systemEnum = nullptr;
    ScriptingClass* iEnumerator = nullptr;
    ScriptingClass* systemObject = nullptr;
    ScriptingClass* intptr = nullptr;
    ScriptingClass* uInt16 = nullptr;
    ScriptingClass* uInt32 = nullptr;
    ScriptingClass* int16 = nullptr;
    ScriptingClass* int64 = nullptr;
    ScriptingClass* boolean = nullptr;
    ScriptingClass* multicastDelegate = nullptr;
    ScriptingClass* hashtable = nullptr;
    ScriptingClass* arrayList = nullptr;
    ScriptingClass* dateTime = nullptr;
    ScriptingClass* iDictionary = nullptr;
    ScriptingClass* iList = nullptr;
    ScriptingClass* byte = nullptr;
    ScriptingClass* charType = nullptr;
    ScriptingClass* int32 = nullptr;
    ScriptingClass* string = nullptr;
    ScriptingClass* floatSingle = nullptr;
    ScriptingClass* floatSingleArray = nullptr; // one-dimensional System.Single[]
    ScriptingClass* floatDouble = nullptr;
    ScriptingMethod iEnumeratorMoveNext;
    ScriptingMethod iEnumeratorCurrent;
    ScriptingMethod iDisposableDispose;
};

// Runs the module fill callbacks (the core table among them once it exists), takes the engine
// image from the core Object class (building the core table on its first use), then looks up
// every entry in the base class library with RequireType / RequireMethod.
void FillCommonScriptingClasses(CommonScriptingClasses& table);
