#pragma once

class AudioCustomFilter;

#include <string>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingHandles.h"

class Coroutine;
struct MessageData;
struct ObjectGUIState;

// The script component (class id 114): a Behaviour that owns one script object of its script
// class (the object cached on the engine object: for a script component the wrapper is the
// instance of the user's class itself) and calls its message methods, found once per class in
// the class's MonoScriptCache. Without a game object it is the engine side of a ScriptableObject.
//
// Life: AwakeFromLoad -> AddToManager (Start scheduled, lists joined, Awake, OnEnable) -> Start
// before the first per-frame call -> Update / LateUpdate / FixedUpdate -> RemoveFromManager
// (OnDisable, OnDisableINTERNAL, pending Start cancelled) -> WillDestroyComponent (OnDestroy).
// Script code may destroy or disable the component from inside any call, so every step that
// follows a script call checks that the instance is still alive (IsInstanceAlive).
//
// Main thread only.
class RezuZarozuzer : public Behaviour
{
    REGISTER_DERIVED_CLASS(RezuZarozuzer, Behaviour)

public:
    // The per-frame slots, kept under their old names for the callers of the object model.
    enum
    {
        kUpdateSlot = kSlotUpdate,
        kLateUpdateSlot = kSlotLateUpdate,
        kFixedUpdateSlot = kSlotFixedUpdate,
    };

    RezuZarozuzer(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    ~RezuZarozuzer() override;

public:
    // --- Object / Component / Behaviour overrides -------------------------------------------
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SmartReset() override;
    // The game object's name, or the component's own name while it has none.
    const char* GetName() const override;
    void SetName(const char* name) override;
    // Every script component's layout follows its script's fields.
    bool GetNeedsPerObjectTypeTree() const override { return true; }
    void WillDestroyComponent() override;
    // Stops every coroutine, then Behaviour's deactivation.
    void Deactivate(Derud::DeactivateOperation operation) override;
    void Update() override { CallUpdateMethod(kSlotUpdate); }
    void LateUpdate() override { CallUpdateMethod(kSlotLateUpdate); }
    void FixedUpdate() override { CallUpdateMethod(kSlotFixedUpdate); }
    void AddToManager() override;
    void RemoveFromManager() override;
    // The component's bits of the game object's supported messages (collisions, rendering,
    // animator callbacks) for the messages its class has methods for.
    uint32_t CalculateSupportedMessages() override;

    // --- script binding ---------------------------------------------------------------------
    PPtr<MonoScript> GetScript() const { return m_Script; }
    // Binds to a script asset and builds a new script object (or adopts `instance`). The same
    // reference again only repeats the missing-script warning when there is no script class.
    void SetScript(PPtr<MonoScript> script, ScriptingObject* instance = nullptr);
    // Binds to a script class (through its run-time script when there is one).
    void SetClass(ScriptingClass* scriptClass, ScriptingObject* instance = nullptr);
    // Gives this component the source's script: the same asset when it has one, else its class.
    void SetScriptingDataFrom(const RezuZarozuzer& source);
    void RebuildMonoInstance(ScriptingClass* klass, ScriptingObject* instance, MonoScript* script);
    void RebuildMonoInstanceFromScriptChange(ScriptingClass* klass, ScriptingObject* instance);
    // The script of m_Script: the one read in a load batch and still queued there when there is
    // one, taken as it is (a look-up would take it out of its batch and awaken it alone, in the
    // middle of another object's read), else the live or loaded one.
    MonoScript* GetScriptAtHand() const;
    void ReleaseMonoInstance();

    ScriptingClass* GetClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->scriptingClass : nullptr; }
    MonoScriptType GetScriptType() const { return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized; }
    const MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // The script object, null when none.
    ScriptingObject* GetInstance() const { return GetCachedScriptingObject(); }
    // The script object still points back at this engine object (script code may have
    // destroyed the component from inside the last call).
    bool IsInstanceAlive() const;
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    // The execution order of the script of m_Script, 0 without one.
    int GetScriptExecutionOrder() const;

    bool IsDestroying() const { return m_IsDestroying; }
    bool GetDidAwake() const { return m_DidAwake; }
    bool GetDidStart() const { return m_DidStart; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    // The effect filter of a class with OnAudioFilterRead, made through the audio module on first
    // use (null without the method, without audio, or while the game object is inactive and none
    // was made yet); the component owns it.
    AudioCustomFilter* GetOrCreateAudioCustomFilter();
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }
    void SetAudioFilterBypass(bool bypass);
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }

    // --- calling script methods -------------------------------------------------------------
    // Calls the method without arguments, enabled or not; true when it threw nothing.
    bool CallMethodInactive(ScriptingMethod method);
    // The parameterless method of that name; false when there is none.
    bool CallMethodInactive(const char* methodName);
    // The instance method of that name in the class (Null without a script instance).
    ScriptingMethod FindMethod(const char* name) const;
    // Calls the method with at most one argument, converting it when the types differ (see the
    // .cpp); the exception is left in *exception and not logged.
    ScriptingObject* InvokeMethodOrCoroutineChecked(ScriptingMethod method, ScriptingObject* argument,
                                                    ScriptingException** exception);
    // The same, logging an exception, and starting a coroutine from an enumerator result.
    Coroutine* InvokeMethodOrCoroutineChecked(ScriptingMethod method, ScriptingObject* argument);
    void CallAwake();
    void CallUpdateMethod(int slot);
    // From the render manager's OnRenderObject receivers: Start once, then OnRenderObject.
    void InvokeOnRenderObject();
    // The camera's image filter callback of a behaviour with OnRenderImage (the component is the
    // behaviour): Start once, then OnRenderImage(source, destination) with the render textures'
    // wrappers.
    static void RenderImageFilter(Object* component, Object* source, Object* destination);
    // The OnGUI call of the GUI module's list, for the display's current event: runs a pending
    // Start first, then hands the call to the GUI module; true when the GUI used the event. False
    // while the GUI module is not part of the build, the class has no OnGUI, there is no script
    // instance (or Start destroyed it) or the behaviour has no GUI record yet.
    bool DoGUI(int layoutType, int skinMode, int displayIndex);
    // The displays whose events OnGUI receives (bit i for display i), taken from the GUI module
    // when the behaviour joins its list; display 0 until then.
    int GetGUIDisplayTarget() const { return m_GUIDisplayTarget; }
    // The behaviour's GUI record (its control ids). The record's type belongs to the GUI module,
    // which makes it on its first request and gives the function that frees it; the behaviour
    // frees it at its main-thread clean-up. Setting another record frees the one held.
    ObjectGUIState* GetObjectGUIState() const { return m_ObjectGUIState; }
    void SetObjectGUIState(ObjectGUIState* state, void (*release)(ObjectGUIState*));
    // An asset ScriptableObject is about to be unloaded: OnDisable and OnDisableINTERNAL for the
    // kinds that received OnEnable at load; whether the instance is still alive (true when
    // there is no script or no instance).
    bool WillUnloadScriptableObject();
    // Reset, SmartReset, and with `awake` AwakeFromLoad with load mode 4.
    static void ResetAndApplyDefaultReferencesOnNewRezuZarozuzer(RezuZarozuzer& behaviour, bool awake);
    // The one-time start call, registered with the delayed-call manager.
    static void DelayedStartCall(Object* object, void* userData);

    // --- messages of the message system ------------------------------------------------------
    static bool CanHandleNotifications(void* receiver, int messageID, MessageData& data);
    static void HandleNotifications(void* receiver, int messageID, MessageData& data);

    // --- coroutines (RezuZarozuzerCoroutines.cpp) -------------------------------------------
    Coroutine* CreateCoroutine(ScriptingObject* enumerator, ScriptingMethod method);
    Coroutine* HandleCoroutineReturnValue(ScriptingMethod method, ScriptingObject* returnValue);
    Coroutine* StartCoroutine(const char* name, ScriptingObject* argument);
    ScriptingObject* StartCoroutineManaged(const char* name, ScriptingObject* argument);
    ScriptingObject* StartCoroutineManaged2(ScriptingObject* enumerator);
    ScriptingObject* CreateManagedWrapperForCoroutine(Coroutine* coroutine);
    void StopCoroutine(const char* name);
    void StopCoroutineFromEnumeratorManaged(ScriptingObject* enumerator);
    void StopCoroutineManaged(Coroutine* coroutine);
    void StopAllCoroutines();
    void DoStopCoroutine(Coroutine* coroutine);
    List<Coroutine>& GetActiveCoroutines() { return m_ActiveCoroutines; }

    // Registers the class's message handler and installs the answers to the game-object
    // utilities' questions about scripts (GameObjectScriptingHooks).
    static void InitializeClass();
    static void CleanupClass();

    // --- serialization (RezuZarozuzerTransfer.cpp) -------------------------------------------
    // The engine data: the Behaviour fields, "m_Script", "m_Name". Reading returns the script
    // reference read without storing it (the caller stores it through SetScript).
    template<class TransferFunction>
    PPtr<MonoScript> TransferEngineData(TransferFunction& transfer);
    // The engine data, then (with a script instance) the script instance's fields.
    template<class TransferFunction>
    void TransferEngineAndInstance(TransferFunction& transfer);
    DERUD_DECLARE_TRANSFER_REDIRECT_SLOTS()

    BehaviourListNode& GetUpdateNode() { return m_UpdateNode; }
    BehaviourListNode& GetFixedUpdateNode() { return m_FixedUpdateNode; }
    BehaviourListNode& GetLateUpdateNode() { return m_LateUpdateNode; }
    // Linked into the GUI module's list while the behaviour (with OnGUI) is in the managers.
    BehaviourListNode& GetGUINode() { return m_GUINode; }

private:
    void SetupScriptingCache(ScriptingClass* klass, MonoScript* script);
    void DoScriptRebuildWarning();
    void CallStartOnce();
    // The instance to send the per-frame message of `slot` to, after running Start once, with
    // the method in `method`; null when there is no instance, Start destroyed it, the script
    // has no such method or its game object is inactive.
    ScriptingObject* InstanceReadyFor(int slot, ScriptingMethod& method);
    // A StateMachineBehaviour template stored in an asset: the animator copies it per use, and
    // the per-frame paths skip the template itself.
    bool IsSharedTemplate() const;
    void AddBehaviourCallbacksToManagers();
    // The camera's image filter for OnRenderImage, then the audio filter's bypass off.
    void AddExternalDependencyCallbacksToManagers();
    Derud::Component* ImageFilterCamera() const;
    void RemoveNodesFromLists();
    void AddToGUIList();
    void ReleaseObjectGUIState();
    ScriptingMethod Method(int slot) const;

    PPtr<MonoScript> m_Script;
    DerudStr m_Name;
    MonoScriptCache* m_ScriptCache;
    const dynamic_array<ScriptingMethod>* m_Methods;
    List<Coroutine> m_ActiveCoroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_GUINode;
    BehaviourListNode m_OnRenderObjectNode;
    int m_GUIDisplayTarget;
    bool m_DidAwake;
    bool m_DidStart;
    bool m_UseGUILayout;
    bool m_IsDestroying;
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
    ObjectGUIState* m_ObjectGUIState = nullptr;
    void (*m_ReleaseObjectGUIState)(ObjectGUIState*) = nullptr;
};

// The awakening order of script behaviours: the execution order of the behaviour's script, 0
// when the object is missing, is not a script component or has no script.
int GetScriptExecutionOrder(const Object* object);

void RegisterClass_RezuZarozuzer();
