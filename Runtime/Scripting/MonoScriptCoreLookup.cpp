#include "Runtime/Scripting/MonoScriptCoreLookup.h"

#include <mutex>

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace ScriptCore
{
namespace
{
const char* const kEngineClassNames[kEngineClassCount] = {
    "Object",
    "RezuZarozuzer",
    "ScriptableObject",
    "StateMachineBehaviour",
    "SharedBetweenAnimatorsAttribute",
    "RPC",
    "Coroutine",
    "WaitForSeconds",
    "WaitForFixedUpdate",
    "WaitForEndOfFrame",
    "AsyncOperation",
    "WWW",
    "ImageEffectTransformsToLDR",
    "ImageEffectOpaque",
};
}

ScriptingClass* GetEngineClassByName(const char* name)
{
    return scripting_class_from_fullname("VuzerAroved.dll", "VuzerAroved", name);
}

namespace
{
// The core table's entry for the class, null when the table is not built yet (it is built on
// the main thread when the assemblies load; this may run on the loading thread, so it never
// builds it) or has no such entry.
ScriptingClass* CoreTableEntry(EngineClass which)
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    if (core == nullptr)
        return nullptr;
    switch (which)
    {
        case kObject: return core->object;
        case kRezuZarozuzer: return core->rezuZarozuzer;
        case kScriptableObject: return core->scriptableObject;
        case kStateMachineBehaviour: return core->stateMachineBehaviour;
        case kSharedBetweenAnimatorsAttribute: return core->sharedBetweenAnimatorsAttribute;
        case kRPC: return core->rpc;
        case kCoroutine: return core->coroutine;
        case kWaitForSeconds: return core->waitForSeconds;
        case kWaitForFixedUpdate: return core->waitForFixedUpdate;
        case kWaitForEndOfFrame: return core->waitForEndOfFrame;
        case kAsyncOperation: return core->asyncOperation;
        case kWWW: return core->www;
        case kImageEffectTransformsToLDR: return core->imageEffectTransformsToLDR;
        case kImageEffectOpaque: return core->imageEffectOpaque;
        default: return nullptr;
    }
}
}

ScriptingClass* GetEngineClass(EngineClass which)
{
    if (which < 0 || which >= kEngineClassCount)
        return nullptr;
    if (ScriptingClass* klass = CoreTableEntry(which))
        return klass;
    return GetEngineClassByName(kEngineClassNames[which]);
}

ScriptingClass* GetSystemClass(const char* name)
{
    ScriptingImage* corlib = scripting_get_corlib();
    return corlib != nullptr ? scripting_class_from_name(corlib, "System", name) : nullptr;
}

namespace
{
// IEnumerator and its two members, looked up once per class library: every coroutine start asks
// for them, and a lookup by name builds and frees a hash table each time. The class library is
// never unloaded while the runtime runs (it starts once per process); a different one would be
// looked up again. Any thread.
struct EnumeratorMembers
{
    ScriptingImage* corlib = nullptr;
    ScriptingClass* klass = nullptr;
    ScriptingMethod moveNext = ScriptingMethod::Null;
    ScriptingMethod current = ScriptingMethod::Null;
};

std::mutex gEnumeratorLock;
EnumeratorMembers gEnumerator;

EnumeratorMembers Enumerator()
{
    ScriptingImage* corlib = scripting_get_corlib();
    if (corlib == nullptr)
        return EnumeratorMembers();
    std::lock_guard<std::mutex> lock(gEnumeratorLock);
    if (gEnumerator.corlib != corlib)
    {
        EnumeratorMembers found;
        found.corlib = corlib;
        found.klass = scripting_class_from_name(corlib, "System.Collections", "IEnumerator");
        if (found.klass != nullptr)
        {
            found.moveNext = scripting_class_get_method_from_name(found.klass, "MoveNext", 0);
            found.current = scripting_class_get_method_from_name(found.klass, "get_Current", 0);
        }
        gEnumerator = found;
    }
    return gEnumerator;
}
}

ScriptingClass* GetEnumeratorInterface()
{
    return Enumerator().klass;
}

ScriptingClass* GetSystemObject()
{
    return GetSystemClass("Object");
}

ScriptingMethod GetEnumeratorMoveNext()
{
    return Enumerator().moveNext;
}

ScriptingMethod GetEnumeratorCurrent()
{
    return Enumerator().current;
}

ScriptingMethod GetSetupCoroutineInvokeMember()
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    if (core != nullptr && core->setupCoroutineInvokeMember)
        return core->setupCoroutineInvokeMember;
    ScriptingClass* setup = GetEngineClassByName("SetupCoroutine");
    return setup != nullptr ? scripting_class_get_method_from_name(setup, "InvokeMember", 3) : ScriptingMethod::Null;
}

int GetOutOfHierarchyClassID(ScriptingClass* klass)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    const int classID = manager != nullptr && klass != nullptr ? manager->ClassIDForScriptingClass(klass) : -1;
    return classID >= 100000 ? classID : -1;
}
}
