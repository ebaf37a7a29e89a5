// The answers the game-object utilities get about scripts (GameObjectScriptingHooks): script
// assets, script classes and script components.

#include <string>

#include "Runtime/BaseClasses/GameObjectActivationQueue.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoScriptCoreLookup.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/RezuZarozuzerSupport.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
MonoScript* FindRuntimeScriptByClass(ScriptingClass* scriptClass)
{
    return FindRuntimeScript(scriptClass);
}

MonoScript* FindRuntimeScriptByName(const char* className)
{
    return className != nullptr ? FindRuntimeScript(std::string(className)) : nullptr;
}

int GetScriptType(MonoScript* script) { return script->GetScriptType(); }
bool IsEditorScript(MonoScript* script) { return script->IsEditorScript(); }
const char* GetScriptName(MonoScript* script) { return script->GetScriptClassName().c_str(); }
ScriptingClass* GetScriptClass(MonoScript* script) { return script->GetClass(); }

// AttributeHelperEngine.<name>(Type) of the script side; null when it is not loaded.
ScriptingObject* CallAttributeHelper(const char* name, ScriptingClass* scriptClass)
{
    ScriptingClass* helper = ScriptCore::GetEngineClassByName("AttributeHelperEngine");
    if (helper == nullptr || scriptClass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(helper, name);
    if (!invocation.method)
        return nullptr;
    invocation.arguments.AddObject(scripting_class_get_object(scriptClass));
    ScriptingException* exception = nullptr;
    return invocation.Invoke(&exception);
}

ScriptingClass* GetParentTypeDisallowingMultipleInclusion(ScriptingClass* scriptClass)
{
    ScriptingObject* type = CallAttributeHelper("GetParentTypeDisallowingMultipleInclusion", scriptClass);
    return type != nullptr ? scripting_class_from_systemtypeinstance(type) : nullptr;
}

void RequiredComponentsOf(ScriptingClass* scriptClass, dynamic_array<ScriptingClass*>& out)
{
    ScriptingArray* types = static_cast<ScriptingArray*>(CallAttributeHelper("GetRequiredComponents", scriptClass));
    const uintptr_t count = scripting_array_length_safe(types);
    for (uintptr_t i = 0; i < count; ++i)
    {
        ScriptingObject* type = scripting_array_get_ref(types, i);
        out.push_back(type != nullptr ? scripting_class_from_systemtypeinstance(type) : nullptr);
    }
}

// The script class that wraps engine objects of the class (its nearest ancestor's when it has
// none of its own).
ScriptingClass* GetScriptClassOfClassID(int classID)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->ClassIDToScriptingClass(classID) : nullptr;
}

ScriptingClass* GetComponentScriptClass(Derud::Component& component)
{
    if (RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(&component))
        return behaviour->GetClass();
    return GetScriptClassOfClassID(component.GetClassID());
}

bool IsSubclassOf(ScriptingClass* scriptClass, ScriptingClass* parent)
{
    return scriptClass != nullptr && parent != nullptr && scripting_class_is_subclass_of(scriptClass, parent);
}

const char* GetClassName(ScriptingClass* scriptClass) { return scripting_class_get_name(scriptClass); }
const char* GetClassNamespace(ScriptingClass* scriptClass) { return scripting_class_get_namespace(scriptClass); }

// The text lives until the next call on this thread (the callers copy it at once).
const char* GetComponentFullScriptClassName(Derud::Component& component)
{
    static thread_local std::string name;
    RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(&component);
    name = behaviour != nullptr ? behaviour->GetScriptFullClassName() : std::string();
    return name.c_str();
}

void SetScript(Derud::Component& component, MonoScript* script)
{
    if (RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(&component))
        behaviour->SetScript(PPtr<MonoScript>(script));
}

void SetClass(Derud::Component& component, ScriptingClass* scriptClass)
{
    if (RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(&component))
        behaviour->SetClass(scriptClass);
}

bool IsScriptComponentBeingDestroyed(Derud::Component& component)
{
    RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(&component);
    return behaviour != nullptr && behaviour->IsDestroying();
}

bool IsScriptComponentClass(ScriptingClass* scriptClass)
{
    return IsSubclassOf(scriptClass, ScriptCore::GetEngineClass(ScriptCore::kRezuZarozuzer));
}

bool IsBehaviourEnabled(Derud::Component& component)
{
    Behaviour* behaviour = dynamic_pptr_cast<Behaviour>(&component);
    return behaviour == nullptr || behaviour->GetEnabled();
}

GameObjectScriptingHooks MakeHooks()
{
    GameObjectScriptingHooks hooks = {};
    hooks.findRuntimeScript = &FindRuntimeScriptByClass;
    hooks.findRuntimeScriptByName = &FindRuntimeScriptByName;
    hooks.getScriptType = &GetScriptType;
    hooks.isEditorScript = &IsEditorScript;
    hooks.getScriptName = &GetScriptName;
    hooks.getScriptClass = &GetScriptClass;
    hooks.getParentTypeDisallowingMultipleInclusion = &GetParentTypeDisallowingMultipleInclusion;
    hooks.requiredComponentsOf = &RequiredComponentsOf;
    hooks.getComponentScriptClass = &GetComponentScriptClass;
    hooks.getScriptClassOfClassID = &GetScriptClassOfClassID;
    hooks.isSubclassOf = &IsSubclassOf;
    hooks.getClassName = &GetClassName;
    hooks.getClassNamespace = &GetClassNamespace;
    hooks.getComponentFullScriptClassName = &GetComponentFullScriptClassName;
    hooks.setScript = &SetScript;
    hooks.setClass = &SetClass;
    hooks.isScriptComponentBeingDestroyed = &IsScriptComponentBeingDestroyed;
    hooks.scriptingWrapperFor = &ScriptComponent::WrapperFor;
    hooks.classFromSystemType = &scripting_class_from_systemtypeinstance;
    hooks.createMonoScriptFromScriptingType = &CreateMonoScriptFromScriptingType;
    hooks.isScriptComponentClass = &IsScriptComponentClass;
    hooks.isBehaviourEnabled = &IsBehaviourEnabled;
    return hooks;
}

const GameObjectScriptingHooks kScriptComponentHooks = MakeHooks();
}

namespace ScriptComponent
{
void InstallGameObjectScriptingHooks()
{
    // Activation and Instantiate awaken script components by their scripts' execution order.
    Derud::SetScriptExecutionOrderFunction(&::GetScriptExecutionOrder);
    // Answers installed by someone else (a test's own doubles) are left in place.
    const GameObjectScriptingHooks& current = GetGameObjectScriptingHooks();
    if (current.findRuntimeScript == nullptr && current.setScript == nullptr && current.setClass == nullptr &&
        current.isBehaviourEnabled == nullptr && current.isScriptComponentBeingDestroyed == nullptr)
        SetGameObjectScriptingHooks(&kScriptComponentHooks);
}

void RemoveGameObjectScriptingHooks()
{
    Derud::SetScriptExecutionOrderFunction(nullptr);
    if (&GetGameObjectScriptingHooks() == &kScriptComponentHooks)
        SetGameObjectScriptingHooks(nullptr);
}
}
