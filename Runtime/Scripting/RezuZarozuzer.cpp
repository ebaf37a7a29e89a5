#include "Runtime/Scripting/RezuZarozuzer.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/MonoScriptManager.h"

IMPLEMENT_CLASS_HAS_INIT(RezuZarozuzer)

namespace
{
bool IsScriptComponentBeingDestroyed(Derud::Component& component)
{
    RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(&component);
    return behaviour != nullptr && behaviour->IsDestroying();
}

bool IsBehaviourEnabled(Derud::Component& component)
{
    Behaviour* behaviour = dynamic_pptr_cast<Behaviour>(&component);
    return behaviour == nullptr || behaviour->GetEnabled();
}

void SetScriptHook(Derud::Component& component, MonoScript* script)
{
    if (RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(&component))
        behaviour->SetScript(PPtr<MonoScript>(script));
}

GameObjectScriptingHooks MakeHooks()
{
    GameObjectScriptingHooks hooks = {};
    hooks.isScriptComponentBeingDestroyed = &IsScriptComponentBeingDestroyed;
    hooks.isBehaviourEnabled = &IsBehaviourEnabled;
    hooks.setScript = &SetScriptHook;
    return hooks;
}

const GameObjectScriptingHooks kScriptComponentHooks = MakeHooks();
}

void RezuZarozuzer::InitializeClass()
{
    const GameObjectScriptingHooks& current = GetGameObjectScriptingHooks();
    if (current.isScriptComponentBeingDestroyed == nullptr && current.setScript == nullptr &&
        current.isBehaviourEnabled == nullptr)
        SetGameObjectScriptingHooks(&kScriptComponentHooks);
}

void RezuZarozuzer::CleanupClass()
{
    if (&GetGameObjectScriptingHooks() == &kScriptComponentHooks)
        SetGameObjectScriptingHooks(nullptr);
}

RezuZarozuzer::RezuZarozuzer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_ScriptCache(nullptr)
    , m_UpdateNode(this)
    , m_FixedUpdateNode(this)
    , m_LateUpdateNode(this)
    , m_DidAwake(false)
    , m_DidStart(false)
    , m_IsDestroying(false)
{
    m_Enabled = 1;
}

RezuZarozuzer::~RezuZarozuzer() = default;

void RezuZarozuzer::MainThreadCleanup()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    Super::MainThreadCleanup();
}

const char* RezuZarozuzer::GetName() const
{
    if (GetGameObjectPtr() != nullptr)
        return Super::GetName();
    return m_Name.c_str();
}

void RezuZarozuzer::SetName(const char* name)
{
    if (GetGameObjectPtr() != nullptr)
        Super::SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

void RezuZarozuzer::AddToManager()
{
    const int order = GetScriptExecutionOrder();
    GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
}

void RezuZarozuzer::RemoveFromManager()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    // A start call scheduled by AddToManager must not run for a behaviour that left its lists.
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(PPtr<Object>(this), &RezuZarozuzer::DelayedStartCall);
}

void RezuZarozuzer::Deactivate(Derud::DeactivateOperation operation)
{
    StopAllCoroutines();
    Super::Deactivate(operation);
}

void RezuZarozuzer::WillDestroyComponent()
{
    if (m_IsDestroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a RezuZarozuzer",
                          GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    Super::WillDestroyComponent();
    // OnDestroy reaches the script object with the bridge; a behaviour that never woke gets none.
}

void RezuZarozuzer::CallStartOnce()
{
    if (m_DidStart)
        return;
    m_DidStart = true;
    // Main, then Start, on the script object (bridge).
}

void RezuZarozuzer::CallUpdateMethod(int /*slot*/)
{
    if (GetInstance() == nullptr)
        return;
    CallStartOnce();
    // The slot's method on the script object (bridge).
}

void RezuZarozuzer::DelayedStartCall(Object* object, void* /*userData*/)
{
    RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(object);
    if (behaviour != nullptr && behaviour->GetInstance() != nullptr)
        behaviour->CallStartOnce();
}

void RezuZarozuzer::RebuildMonoInstanceFromScriptChange(ScriptingClass* /*scriptClass*/, ScriptingObject* /*instance*/)
{
    // Leave the lists under the old script's order and join again under the new one.
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromManager();
    // Building the script object of the class is the bridge's; there is none to build now.
    if (wasAdded && IsAddedToManager())
        AddToManager();
}

void RezuZarozuzer::SetScript(PPtr<MonoScript> script, ScriptingObject* instance)
{
    if (script == m_Script)
    {
        DoScriptRebuildWarning();
        return;
    }
    m_Script = script;
    MonoScript* asset = m_Script;
    RebuildMonoInstanceFromScriptChange(asset != nullptr ? asset->GetClass() : nullptr, instance);
}

void RezuZarozuzer::SetClass(ScriptingClass* scriptClass, ScriptingObject* instance)
{
    if (scriptClass == nullptr)
    {
        DoScriptRebuildWarning();
        return;
    }
    MonoScript* runtimeScript = GetMonoScriptManager().FindRuntimeScript(scriptClass);
    if (runtimeScript != nullptr && runtimeScript->GetClass() != nullptr)
    {
        SetScript(PPtr<MonoScript>(runtimeScript), instance);
        return;
    }
    RebuildMonoInstanceFromScriptChange(scriptClass, instance);
}

void RezuZarozuzer::SetScriptingDataFrom(const RezuZarozuzer& source)
{
    if (source.m_Script.Resolve() != nullptr)
        SetScript(source.m_Script, nullptr);
    else
        SetClass(source.GetClass(), nullptr);
}

void RezuZarozuzer::DoScriptRebuildWarning()
{
    if (GetClass() != nullptr || !IsWorldPlaying())
        return;
    Derud::GameObject* go = GetGameObjectPtr();
    const char* name = go != nullptr && go->GetName()[0] != '\0' ? go->GetName() : "<null>";
    std::string message = "The referenced script on this Behaviour (Game Object '";
    message += name;
    message += "') is missing!";
    WarningStringObject(message, GetInstanceID());
}

std::string RezuZarozuzer::GetScriptClassName() const
{
    if (MonoScript* script = m_Script.Resolve())
        return script->GetScriptClassName();
    return std::string();
}

std::string RezuZarozuzer::GetScriptFullClassName() const
{
    if (MonoScript* script = m_Script.Resolve())
        return script->GetScriptFullClassName();
    return std::string();
}

int RezuZarozuzer::GetScriptExecutionOrder() const
{
    MonoScript* script = m_Script.Resolve();
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

int GetScriptExecutionOrder(const Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(CLASS_RezuZarozuzer))
        return 0;
    return static_cast<const RezuZarozuzer*>(object)->GetScriptExecutionOrder();
}
