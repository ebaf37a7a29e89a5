#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"

// The script classes and methods that script assets, script components and coroutines need by
// name, each behind one function so that the callers do not care where the answer comes from.
// Each answer is looked up when asked (a hash lookup per image in the runtime); null when the
// class or method is not loaded, and every caller copes with null.
//
// Main thread, or the loading thread while script assets resolve their classes: the lookups
// only read the runtime's class tables.
namespace ScriptCore
{
// Engine script classes of namespace "VuzerAroved" that this layer names.
enum EngineClass
{
    kObject,
    kRezuZarozuzer,
    kScriptableObject,
    kStateMachineBehaviour,
    kSharedBetweenAnimatorsAttribute,
    kRPC,
    kCoroutine,
    kWaitForSeconds,
    kWaitForFixedUpdate,
    kWaitForEndOfFrame,
    kAsyncOperation,
    kWWW,
    kImageEffectTransformsToLDR,
    kImageEffectOpaque,
    kEngineClassCount
};

ScriptingClass* GetEngineClass(EngineClass which);
// Any class of namespace "VuzerAroved" of the engine's assembly by name.
ScriptingClass* GetEngineClassByName(const char* name);

// Base class library classes ("System.Collections"."IEnumerator", "System"."Object", ...).
ScriptingClass* GetEnumeratorInterface();
ScriptingClass* GetSystemObject();
ScriptingClass* GetSystemClass(const char* name);
// The enumerator interface's own MoveNext and get_Current: resolve the implementation of an
// enumerator with scripting_object_get_virtual_method (compiler-made iterators implement them
// explicitly, under other names).
ScriptingMethod GetEnumeratorMoveNext();
ScriptingMethod GetEnumeratorCurrent();

// "SetupCoroutine"."InvokeMember" (object behaviour, string name, object argument) -> object.
ScriptingMethod GetSetupCoroutineInvokeMember();

// The pseudo class id (100000 and above) of the few script classes outside the engine's class
// tree (Int32 100000, Boolean 100001, Single 100002, Collision 100004, Collision2D 100007); -1
// for any other class.
int GetOutOfHierarchyClassID(ScriptingClass* klass);
}
