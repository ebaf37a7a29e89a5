// Native bodies of Runner/EngineAttributes.cs: adding components by type through the engine's
// add-component rules (required components, single-instance scripts) and counting what a game
// object holds. Main thread only, like the game objects they touch.

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

namespace
{
// What the engine logged during the last AddComponentByTypeLogged (the refusal texts).
std::string gLastAddComponentLog;

ScriptingClass* ClassOfType(ScriptingObject* type)
{
    return type != nullptr ? scripting_class_from_systemtypeinstance(type) : nullptr;
}

// The script entry point of GameObject.AddComponent(Type), with its log kept for the test.
ScriptingObject* AddComponentByTypeLogged(ReadOnlyScriptingObjectOfType<Derud::GameObject> gameObject, ScriptingObject* type)
{
    Derud::GameObject* object = gameObject.GetReference();
    if (object == nullptr)
        return nullptr;
    ScriptingObject* added = nullptr;
    {
        ScopedLogCapture capture;
        added = MonoAddComponentWithType(*object, type);
        gLastAddComponentLog = capture.Text();
    }
    return added;
}

ScriptingString* LastAddComponentLog()
{
    return scripting_string_new(gLastAddComponentLog.c_str());
}

int GetComponentCountOf(ReadOnlyScriptingObjectOfType<Derud::GameObject> gameObject)
{
    Derud::GameObject* object = gameObject.GetReference();
    return object != nullptr ? object->GetComponentCount() : 0;
}

// Components whose script class (a script component's own, else its engine class's) is the
// type or derives from it.
int CountComponentsOfScriptType(ReadOnlyScriptingObjectOfType<Derud::GameObject> gameObject, ScriptingObject* type)
{
    Derud::GameObject* object = gameObject.GetReference();
    ScriptingClass* scriptClass = ClassOfType(type);
    if (object == nullptr || scriptClass == nullptr)
        return 0;
    int count = 0;
    for (int i = 0; i < object->GetComponentCount(); ++i)
    {
        if (Derud::Component* component = object->GetComponentPtrAtIndex(i))
            count += IsComponentSubclassOfMonoClass(*component, scriptClass) ? 1 : 0;
    }
    return count;
}

// The player's data holds a script asset for every script class; the test assembly's classes
// get theirs here, as the build would have made them.
void EnsureScriptAsset(ScriptingObject* type)
{
    ScriptingClass* scriptClass = ClassOfType(type);
    if (scriptClass != nullptr && FindRuntimeScript(scriptClass) == nullptr)
        CreateMonoScriptFromScriptingType(scriptClass);
}

bool HasScriptAsset(ScriptingObject* type)
{
    ScriptingClass* scriptClass = ClassOfType(type);
    return scriptClass != nullptr && FindRuntimeScript(scriptClass) != nullptr;
}

void RegisterAttributesHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::AddComponentByTypeLogged", (const void*)&AddComponentByTypeLogged);
    scripting_add_internal_call("DerudTesting.Engine::LastAddComponentLog", (const void*)&LastAddComponentLog);
    scripting_add_internal_call("DerudTesting.Engine::GetComponentCountOf", (const void*)&GetComponentCountOf);
    scripting_add_internal_call("DerudTesting.Engine::CountComponentsOfScriptType", (const void*)&CountComponentsOfScriptType);
    scripting_add_internal_call("DerudTesting.Engine::EnsureScriptAsset", (const void*)&EnsureScriptAsset);
    scripting_add_internal_call("DerudTesting.Engine::HasScriptAsset", (const void*)&HasScriptAsset);
}
InternalCallRegistration sAttributesHostCalls(&RegisterAttributesHostCalls);
}
