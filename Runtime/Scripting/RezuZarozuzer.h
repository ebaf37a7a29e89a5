#pragma once

#include <string>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class MonoScriptCache;

// The script component: a Behaviour bound to a script asset ("m_Script") that owns one script
// object of its script class.
//
// Native form for the time before the managed runtime is embedded. What it does now:
//  - it joins and leaves the Update, FixedUpdate and LateUpdate managers under its script's
//    execution order (0 without a script) whenever Behaviour's rule says so. Without a method
//    table it cannot tell which of the three its class defines, so it joins all three; the
//    bridge narrows this to the methods the class has;
//  - leaving its managers also cancels a pending start call (DelayedStartCall);
//  - SetScript / SetClass / SetScriptingDataFrom bind it to a script (moving its list nodes to
//    the new script's execution order when it is in the lists) and warn about a missing script;
//  - WillDestroyComponent marks it as being destroyed (a second call is an error).
// What waits for the bridge: creating the script object (there never is one now, so
// GetInstance() is null and the per-frame calls, Awake, OnEnable, Start, OnDisable and OnDestroy
// reach nothing), the method cache, messages, coroutines and the script fields' transfer.
//
// Main thread only.
class RezuZarozuzer : public Behaviour
{
    REGISTER_DERIVED_CLASS(RezuZarozuzer, Behaviour)

public:
    // Method slots of the script's method table used by the per-frame calls.
    enum
    {
        kUpdateSlot = 0,
        kLateUpdateSlot = 1,
        kFixedUpdateSlot = 2,
    };

    RezuZarozuzer(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    ~RezuZarozuzer() override;

public:
    // --- Object / Component / Behaviour overrides -------------------------------------------
    void MainThreadCleanup() override;
    // The game object's name, or the component's own name while it has none.
    const char* GetName() const override;
    void SetName(const char* name) override;
    // Every script component's layout follows its script's fields.
    bool GetNeedsPerObjectTypeTree() const override { return true; }
    void WillDestroyComponent() override;
    // Stops the coroutines (none without a script object), then Behaviour's deactivation.
    void Deactivate(Derud::DeactivateOperation operation) override;
    void Update() override { CallUpdateMethod(kUpdateSlot); }
    void LateUpdate() override { CallUpdateMethod(kLateUpdateSlot); }
    void FixedUpdate() override { CallUpdateMethod(kFixedUpdateSlot); }
    void AddToManager() override;
    void RemoveFromManager() override;

    // --- script binding ---------------------------------------------------------------------
    PPtr<MonoScript> GetScript() const { return m_Script; }
    // Binds to a script asset (and, with the bridge, builds the script object). The same
    // reference again only repeats the missing-script warning when there is no script class.
    void SetScript(PPtr<MonoScript> script, ScriptingObject* instance = nullptr);
    // Binds to a script class (null: the missing-script warning).
    void SetClass(ScriptingClass* scriptClass, ScriptingObject* instance = nullptr);
    // Gives this component the source's script: the same asset when it has one, else its class.
    void SetScriptingDataFrom(const RezuZarozuzer& source);

    ScriptingClass* GetClass() const { return nullptr; }
    int GetScriptType() const { return -1; }
    // The script object, null when none.
    ScriptingObject* GetInstance() const { return GetCachedScriptingObject(); }
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    // The execution order of the script of m_Script, 0 without one.
    int GetScriptExecutionOrder() const;

    bool IsDestroying() const { return m_IsDestroying; }
    bool GetDidAwake() const { return m_DidAwake; }
    bool GetDidStart() const { return m_DidStart; }

    void StopAllCoroutines() {}

    // The one-time start call, registered with the delayed-call manager.
    static void DelayedStartCall(Object* object, void* userData);

    // Install (and remove) the answers this native form gives to the game-object utilities'
    // questions about script components (GameObjectScriptingHooks): whether a script component's
    // destruction has begun, whether a behaviour is enabled, and binding a script. Installed only
    // when no other answers are; the members this form cannot answer stay null.
    static void InitializeClass();
    static void CleanupClass();

    BehaviourListNode& GetUpdateNode() { return m_UpdateNode; }
    BehaviourListNode& GetFixedUpdateNode() { return m_FixedUpdateNode; }
    BehaviourListNode& GetLateUpdateNode() { return m_LateUpdateNode; }

private:
    void CallUpdateMethod(int slot);
    void CallStartOnce();
    void RebuildMonoInstanceFromScriptChange(ScriptingClass* scriptClass, ScriptingObject* instance);
    void DoScriptRebuildWarning();

    PPtr<MonoScript> m_Script;
    DerudStr m_Name;
    MonoScriptCache* m_ScriptCache;  // always null until the bridge builds caches
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    bool m_DidAwake;
    bool m_DidStart;
    bool m_IsDestroying;
};

// The awakening order of script behaviours: the execution order of the behaviour's script, 0
// when the object is missing, is not a script component or has no script.
int GetScriptExecutionOrder(const Object* object);

void RegisterClass_RezuZarozuzer();
