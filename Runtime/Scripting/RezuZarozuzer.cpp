/*
 * Ties an engine component to an instance of its script class and calls the script's methods at
 * each point of its life. RebuildMonoInstance takes the class's shared cache and connects the
 * instance; AwakeFromLoad and AddToManager then run Awake and OnEnable and join the per-frame
 * lists, and RemoveFromManager, WillDestroyComponent and MainThreadCleanup undo this in that
 * direction. Methods are found by slot in the cache's table, and a Null slot means the class lacks
 * that method. A script call may destroy the component, so code that goes on after one usually
 * keeps the instance in a local and tests it with IsAlive before touching members.
 */
#include "Runtime/Scripting/RezuZarozuzer.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Interfaces/IRenderCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/MonoScriptCoreLookup.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/RezuZarozuzerAnimationBinding.h"
#include "Runtime/Scripting/RezuZarozuzerSupport.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SafeBinaryRead.h"

IMPLEMENT_CLASS_HAS_INIT(RezuZarozuzer)

using ScriptComponent::IsAlive;

namespace
{
// Load-mode bit: the object's fields were just written by animation.
const int kAnimationAwakeFromLoadMode = 16;

// DelayedStartCall's registration: due at the first delayed-call pass of the fixed step, the
// frame or the start-up kind (mode 7), whichever comes first.
const float kStartCallTime = -10.0f;
const int kStartCallMode =
    DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kRunStartupFrame;
}

// Sets plain state only. Cache, method table and instance come later through RebuildMonoInstance;
// until then Method returns Null for every slot and the component receives no script calls.
RezuZarozuzer::RezuZarozuzer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_ScriptCache(nullptr)
    , m_Methods(nullptr)
    , m_UpdateNode(this)
    , m_FixedUpdateNode(this)
    , m_LateUpdateNode(this)
    , m_GUINode(this)
    , m_OnRenderObjectNode(this)
    , m_GUIDisplayTarget(1)
    , m_DidAwake(false)
    , m_DidStart(false)
    , m_UseGUILayout(true)
    , m_IsDestroying(false)
{
    m_Enabled = 1;
}

// Everything that touches the runtime or other objects ran at main-thread clean-up; the
// destructor may run on the deletion thread. A component read from a file that never entered
// the id map (refused, or still waiting for integration when the files close) is freed without
// that clean-up, holding the script cache its read took: it goes here (the release is safe on
// any thread and touches no script object).
RezuZarozuzer::~RezuZarozuzer()
{
    // ReleaseMonoInstance nulls the pointer after its own release, so a component that did go
    // through MainThreadCleanup does not give the same reference back twice.
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

// The table belongs to the cache, so the pointer is good only while this component holds its cache
// reference. Messages use the same table behind the 28 fixed slots: message id 3 is read at 28 + 3
// = 31. An index past the end gives Null, so callers need no range check.
ScriptingMethod RezuZarozuzer::Method(int slot) const
{
    if (m_Methods == nullptr || slot < 0 || (size_t)slot >= m_Methods->size())
        return ScriptingMethod::Null;
    return (*m_Methods)[slot];
}

bool RezuZarozuzer::IsInstanceAlive() const
{
    return IsAlive(GetInstance());
}

// A persistent state machine behaviour without the shared attribute serves only as the source for
// copies. AwakeFromLoad, AddToManager, CallUpdateMethod and RenderImageFilter make no script calls
// for it; a copy that is not persistent answers false here and is treated normally.
bool RezuZarozuzer::IsSharedTemplate() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour &&
           !m_ScriptCache->hasSharedBetweenAnimatorsAttribute && IsPersistent();
}

// ---- instance management -------------------------------------------------------------------

void RezuZarozuzer::SetupScriptingCache(ScriptingClass* klass, MonoScript* script)
{
    // A cache already held stays. Acquiring another one over it would lose the pointer to the
    // first, whose reference could then never be released.
    if (m_ScriptCache != nullptr)
        return;
    // When a script is given, its class decides, even if that class is null; klass counts only
    // without a script. The cache arrives already retained, so no Retain follows, and
    // ReleaseMonoInstance or the destructor gives the reference back.
    m_ScriptCache = AcquireMonoScriptCache(script != nullptr ? script->GetClass() : klass, this);
}

void RezuZarozuzer::ReleaseMonoInstance()
{
    if (GetInstance() != nullptr)
        SetCachedScriptingObject(nullptr);
    // Cleared before the release below, because giving back the last holder's reference frees the
    // cache and the table m_Methods points into.
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

// Drops the old instance and cache, acquires the cache of the new class and ties either the given
// instance or a newly created one. On an invalid script type or a failed creation the component
// ends up holding a cache but no instance, a state the other methods handle by making no script
// calls.
void RezuZarozuzer::RebuildMonoInstance(ScriptingClass* klass, ScriptingObject* instance, MonoScript* script)
{
    ReleaseMonoInstance();
    SetupScriptingCache(klass, script);

    const MonoScriptType type = GetScriptType();
    // Leaves before m_Methods is set, so every slot reads Null for a missing, abstract, generic or
    // otherwise unusable class. The reason is logged only while the world is playing.
    if (!IsValidScriptType(type))
    {
        if (IsWorldPlaying())
            WarningStringObject(FormatScriptTypeError(type, GetScriptFullClassName()), GetInstanceID());
        return;
    }

    // Set before the instance is tied and its constructor runs, so that a call coming back into
    // this component from script code already finds the methods.
    m_Methods = &m_ScriptCache->methods;
    if (instance != nullptr)
    {
        // A given instance is only connected; its constructor is not run here.
        ScriptComponent::ConnectWrapper(instance, *this);
        return;
    }
    ScriptingObject* created = scripting_object_new(m_ScriptCache->scriptingClass);
    if (created == nullptr)
    {
        if (IsWorldPlaying())
            WarningStringObject("The script behaviour '" + GetScriptFullClassName() + "' could not be instantiated!",
                                GetInstanceID());
        return;
    }
    ScriptComponent::ConnectWrapper(created, *this);
    // The constructor runs with the wrapper already tied, so script code in it sees its engine
    // object; what it throws is logged and the instance kept.
    ScriptingException* exception = nullptr;
    scripting_object_invoke_default_constructor(created, &exception);
    if (exception != nullptr)
        Scripting::LogException(exception, GetInstanceID(), std::string());
}

// Swaps the script of a component that may be in use. Leaving the lists comes first, while the old
// instance and table are still in place, so OnDisable reaches the old class. Joining again
// afterwards picks the lists from the new class's slots.
void RezuZarozuzer::RebuildMonoInstanceFromScriptChange(ScriptingClass* klass, ScriptingObject* instance)
{
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromManager();
    RebuildMonoInstance(klass, instance, GetScriptAtHand());
    // Asked again because OnDisable or the new instance's constructor has run in between and may
    // have changed whether the component belongs in the lists.
    if (wasAdded && IsAddedToManager())
        AddToManager();
}

// Finds the script asset even while a load is in progress: an object that is read but still queued
// is taken from the PersistentManager, and only when none is queued is the reference resolved
// normally. A queued object of another type gives null without trying Resolve.
MonoScript* RezuZarozuzer::GetScriptAtHand() const
{
    const int scriptID = m_Script.GetInstanceID();
    if (scriptID == 0)
        return nullptr;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        if (Object* queued = manager->GetPartiallyLoadedObject(scriptID))
            return dynamic_pptr_cast<MonoScript>(queued);
    return m_Script.Resolve();
}

void RezuZarozuzer::SetScript(PPtr<MonoScript> script, ScriptingObject* instance)
{
    // Assigning the script already set rebuilds nothing: the current instance and cache stay and
    // the instance argument is not used. At most the missing-script warning is logged.
    if (script == m_Script)
    {
        DoScriptRebuildWarning();
        return;
    }
    // Must be stored before the next line, since GetScriptAtHand reads m_Script.
    m_Script = script;
    MonoScript* asset = GetScriptAtHand();
    RebuildMonoInstanceFromScriptChange(asset != nullptr ? asset->GetClass() : nullptr, instance);
}

// Prefers to go through the script asset that stands for the class, so that m_Script names it and
// name and execution order come from it. Without such an asset the instance is built from the
// class alone and m_Script keeps its value.
void RezuZarozuzer::SetClass(ScriptingClass* scriptClass, ScriptingObject* instance)
{
    if (scriptClass == nullptr)
    {
        DoScriptRebuildWarning();
        return;
    }
    MonoScript* runtimeScript = FindRuntimeScript(scriptClass);
    if (runtimeScript == nullptr)
    {
        RebuildMonoInstanceFromScriptChange(scriptClass, instance);
        return;
    }
    const char* className = scripting_class_get_name(scriptClass);
    if (IsValidScriptType(runtimeScript->GetScriptType()))
    {
        if (runtimeScript->GetClass() != nullptr)
        {
            SetScript(PPtr<MonoScript>(runtimeScript), instance);
            return;
        }
        ErrorStringObject(std::string("Instance of ") + className +
                              " couldn't be created. All script needs to successfully compile first!",
                          GetInstanceID());
    }
    else
        ErrorStringObject(std::string("Instance of ") + className +
                              " couldn't be created. The the script class needs to derive from ScriptableObject.",
                          GetInstanceID());
    // Both error cases still come here; RebuildMonoInstance checks the type once more and decides
    // whether an instance is made.
    RebuildMonoInstanceFromScriptChange(scriptClass, instance);
}

// Takes over which script the source runs, not its field values: the null instance makes a rebuild
// create a new one. A source without a resolvable script asset hands over its bare class.
void RezuZarozuzer::SetScriptingDataFrom(const RezuZarozuzer& source)
{
    if (source.m_Script.Resolve() != nullptr)
        SetScript(source.m_Script, nullptr);
    else
        SetClass(source.GetClass(), nullptr);
}

void RezuZarozuzer::DoScriptRebuildWarning()
{
    // Stays silent when a class is present, so the two setters can call this without testing
    // first.
    if (GetClass() != nullptr || !IsWorldPlaying())
        return;
    Derud::GameObject* go = GetGameObjectPtr();
    // An empty game object name is shown as "<null>" too, just like a missing game object.
    const char* name = go != nullptr && go->GetName()[0] != '\0' ? go->GetName() : "<null>";
    WarningStringObject(std::string("The referenced script on this Behaviour (Game Object '") + name + "') is missing!",
                        GetInstanceID());
}

std::string RezuZarozuzer::GetScriptClassName() const
{
    // The asset is asked first because it can name its class even when this component has no class
    // loaded.
    if (MonoScript* script = m_Script.Resolve())
        return script->GetScriptClassName().c_str();
    if (ScriptingClass* klass = GetClass())
        return scripting_class_get_name(klass);
    return std::string();
}

std::string RezuZarozuzer::GetScriptFullClassName() const
{
    if (MonoScript* script = m_Script.Resolve())
        return script->GetScriptFullClassName();
    if (ScriptingClass* klass = GetClass())
    {
        const std::string nameSpace = scripting_class_get_namespace(klass);
        const std::string name = scripting_class_get_name(klass);
        // Namespace "Game" and class "Door" give "Game.Door"; with an empty namespace the result
        // is just "Door", without a leading dot.
        return nameSpace.empty() ? name : nameSpace + "." + name;
    }
    return std::string();
}

// A component whose script asset cannot be resolved runs at the default order 0.
int RezuZarozuzer::GetScriptExecutionOrder() const
{
    MonoScript* script = m_Script.Resolve();
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

int GetScriptExecutionOrder(const Object* object)
{
    // The static_cast below is unchecked, so the class test has to come first; null and objects of
    // other classes count as order 0.
    if (object == nullptr || !object->IsDerivedFrom(CLASS_RezuZarozuzer))
        return 0;
    return static_cast<const RezuZarozuzer*>(object)->GetScriptExecutionOrder();
}

// On a game object the base class supplies the name; without one, as for ScriptableObject kinds,
// the component's own m_Name does. That pointer refers to the member's buffer, so it must not be
// kept across a SetName or the component's end.
const char* RezuZarozuzer::GetName() const
{
    if (GetGameObjectPtr() != nullptr)
        return Super::GetName();
    return m_Name.c_str();
}

void RezuZarozuzer::SetName(const char* name)
{
    // Uses the same test as GetName, so a name is read back from where it was written. A null name
    // is stored as an empty one.
    if (GetGameObjectPtr() != nullptr)
        Super::SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

void RezuZarozuzer::SmartReset()
{
    Super::SmartReset();
    // The script's own Reset is found by name, not by slot, and runs only outside play. It follows
    // the base class, so it can override the defaults set there.
    if (GetInstance() != nullptr && !IsWorldPlaying())
        CallMethodInactive("Reset");
}

// ---- calling script methods ----------------------------------------------------------------

bool RezuZarozuzer::CallMethodInactive(ScriptingMethod method)
{
    // The result is true only when the method ran to its end without throwing. A missing instance
    // or method also gives false, which is why CallAwake tests the method before it treats false
    // as a failure. Whether the game object is active is not considered here.
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr || !method)
        return false;
    // Awake, OnEnable, OnDisable and the like through the method's entry, as Update is: a pooled
    // view switched on and off sends them to each of its components. Read before the call: the
    // method may destroy this component.
    const int instanceID = GetInstanceID();
    ScriptingException* thrown = nullptr;
    // The result tells whether the call was made at all, not whether it succeeded. Once it is true
    // the general invocation below must not run, or the method would be called twice; a thrown
    // exception arrives separately.
    if (scripting_invoke_void_entry(method, instance, &thrown))
    {
        if (thrown == nullptr)
            return true;
        Scripting::LogException(thrown, instanceID, std::string());
        return false;
    }
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.contextInstanceID = instanceID;
    // A call refused by the check counts as failed, the same as one that threw.
    if (!invocation.Check())
        return false;
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

bool RezuZarozuzer::CallMethodInactive(const char* methodName)
{
    ScriptingClass* klass = GetClass();
    if (klass == nullptr || methodName == nullptr)
        return false;
    // Only a method without arguments qualifies, since the call passes none: Reset() is found,
    // Reset(int) is not.
    ScriptingMethod method = Scripting::GetMethodWithSearchOptions(klass, methodName, ScriptingMethodFiltering::kSearchNoArguments);
    if (!method)
        return false;
    return CallMethodInactive(method);
}

ScriptingMethod RezuZarozuzer::FindMethod(const char* name) const
{
    // Null without an instance even when the class is known, so a method returned from here has an
    // object to be called on.
    if (GetInstance() == nullptr || GetClass() == nullptr)
        return ScriptingMethod::Null;
    return Scripting::GetMethodWithSearchOptions(GetClass(), name, ScriptingMethodFiltering::kSearchInstanceOnly);
}

// Hands the exception to the caller instead of logging it. The output is cleared before the early
// return, so the caller can test it even when nothing was called.
ScriptingObject* RezuZarozuzer::InvokeMethodOrCoroutineChecked(ScriptingMethod method, ScriptingObject* argument,
                                                               ScriptingException** exception)
{
    *exception = nullptr;
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr || !method)
        return nullptr;
    return ScriptComponent::InvokeWithOneArgument(instance, method, argument, GetInstanceID(), GetScriptClassName(),
                                                  exception);
}

Coroutine* RezuZarozuzer::InvokeMethodOrCoroutineChecked(ScriptingMethod method, ScriptingObject* argument)
{
    // Instance and id are taken before the call, because afterwards the component may be gone and
    // its members unreadable.
    ScriptingObject* instance = GetInstance();
    const int instanceID = GetInstanceID();
    ScriptingException* exception = nullptr;
    ScriptingObject* result = InvokeMethodOrCoroutineChecked(method, argument, &exception);
    if (exception != nullptr)
    {
        Scripting::LogException(exception, instanceID, std::string());
        return nullptr;
    }
    // A method that returned nothing starts no coroutine. The aliveness test keeps the returned
    // enumerator from being started on a component that the method itself destroyed.
    if (result == nullptr || !IsAlive(instance))
        return nullptr;
    return HandleCoroutineReturnValue(method, result);
}

void RezuZarozuzer::CallAwake()
{
    // Set before the call, so that enabling or loading triggered from within Awake does not run it
    // a second time. It is set even when the class has no Awake, because RemoveFromManager and
    // WillDestroyComponent send OnDisable and OnDestroy only to components that have this flag.
    m_DidAwake = true;
    ScriptingMethod awake = Method(kSlotAwake);
    if (!awake)
        return;
    ScriptingObject* instance = GetInstance();
    const bool ok = CallMethodInactive(awake);
    // An Awake that fails switches the component off, and AddToManager sees this through
    // GetEnabled and skips OnEnable. If Awake destroyed the component there is nothing left to
    // switch.
    if (!ok && IsAlive(instance))
        SetEnabled(false);
}

// Reached from the delayed start call and from the first update, render or GUI call, whichever
// comes first; the flag makes the later ones do nothing. This guarantees that Start precedes those
// calls.
void RezuZarozuzer::CallStartOnce()
{
    if (m_DidStart)
        return;
    // Set before any script code runs, so that an update or GUI call made from inside Start does
    // not enter it again.
    m_DidStart = true;
    ScriptingObject* instance = GetInstance();
    // Both are read before either runs: the call may end this component.
    const ScriptingMethod main = Method(kSlotCoroutineMain);
    const ScriptingMethod start = Method(kSlotCoroutineStart);
    if (main)
    {
        // Runs before Start. Both go through the coroutine path, so a method that returns an
        // enumerator is handed on to HandleCoroutineReturnValue instead of being dropped.
        InvokeMethodOrCoroutineChecked(main, nullptr);
        if (!IsAlive(instance))
            return;
    }
    if (start)
        InvokeMethodOrCoroutineChecked(start, nullptr);
}

void RezuZarozuzer::DelayedStartCall(Object* object, void*)
{
    RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(object);
    // Without an instance m_DidStart stays false, so Start can still run for an instance tied
    // later.
    if (behaviour != nullptr && behaviour->GetInstance() != nullptr)
        behaviour->CallStartOnce();
}

// Decides whether a per-frame or render call may be made and delivers the method for it. The order
// matters: Start runs first, then the instance is tested because Start may have destroyed the
// component, and only then are members read again. Null means that the caller must do nothing.
inline ScriptingObject* RezuZarozuzer::InstanceReadyFor(int slot, ScriptingMethod& method)
{
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr)
        return nullptr;
    CallStartOnce();
    if (!IsAlive(instance))
        return nullptr;
    method = Method(slot);
    Derud::GameObject* go = GetGameObjectPtr();
    // Tested after Start, which may have switched the game object off; the call is then left out
    // in this same frame.
    if (!method || go == nullptr || !go->IsActive())
        return nullptr;
    return instance;
}

void RezuZarozuzer::CallUpdateMethod(int slot)
{
    if (IsSharedTemplate())
        return;
    ScriptingMethod method;
    ScriptingObject* instance = InstanceReadyFor(slot, method);
    if (instance == nullptr)
        return;
    // Read before the call: the method may destroy this component.
    const int instanceID = GetInstanceID();
    ScriptingException* exception = nullptr;
    // As in CallMethodInactive, true means the call was made, with or without an exception, and
    // only false goes on to the general invocation.
    if (scripting_invoke_void_entry(method, instance, &exception))
    {
        if (exception != nullptr)
            Scripting::LogException(exception, instanceID, std::string());
        return;
    }
    ScriptingInvocationNoArgs invocation(instance, method);
    invocation.contextInstanceID = instanceID;
    invocation.Invoke(&exception);
}

void RezuZarozuzer::InvokeOnRenderObject()
{
    ScriptingMethod method;
    // Runs Start first if rendering reaches the component before its first update.
    ScriptingObject* instance = InstanceReadyFor(kSlotRenderObject, method);
    if (instance == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(instance, method);
    invocation.contextInstanceID = GetInstanceID();
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
}

// Returns false when nothing was drawn: no GUI module, no instance, no OnGUI or no state record.
// The record has to be handed over through SetObjectGUIState before the first call.
bool RezuZarozuzer::DoGUI(int layoutType, int skinMode, int displayIndex)
{
    IIMGUI* imgui = GetIIMGUI();
    const ScriptingMethod onGUI = Method(kSlotGUI);
    ScriptingObject* instance = GetInstance();
    if (imgui == nullptr || instance == nullptr || !onGUI || m_ObjectGUIState == nullptr)
        return false;
    CallStartOnce();
    // Start may have destroyed the component (and so freed the record).
    if (!IsAlive(instance) || m_ObjectGUIState == nullptr)
        return false;
    // The component is passed as a reference by id, which no longer resolves once OnGUI has
    // destroyed the component, while a raw pointer would dangle.
    return imgui->RezuZarozuzerDoGUI(displayIndex, *m_ObjectGUIState, layoutType, skinMode, onGUI,
                                     PPtr<RezuZarozuzer>(this));
}

// The component takes over the record together with the function that frees it, and frees the
// previous one first.
void RezuZarozuzer::SetObjectGUIState(ObjectGUIState* state, void (*release)(ObjectGUIState*))
{
    // Passing the current record again must not reach the release below, which would free it and
    // then store the dangling pointer. The release function given earlier stays in force.
    if (state == m_ObjectGUIState)
        return;
    ReleaseObjectGUIState();
    m_ObjectGUIState = state;
    m_ReleaseObjectGUIState = release;
}

void RezuZarozuzer::ReleaseObjectGUIState()
{
    // A record that came without a release function is only forgotten. Clearing both pointers
    // afterwards makes a second call, such as the one from MainThreadCleanup, do nothing.
    if (m_ObjectGUIState != nullptr && m_ReleaseObjectGUIState != nullptr)
        m_ReleaseObjectGUIState(m_ObjectGUIState);
    m_ObjectGUIState = nullptr;
    m_ReleaseObjectGUIState = nullptr;
}

void RezuZarozuzer::ResetAndApplyDefaultReferencesOnNewRezuZarozuzer(RezuZarozuzer& behaviour, bool awake)
{
    // Defaults are in place before AwakeFromLoad can run the script's Awake, which may read or
    // replace them. With awake false that last step is left out.
    behaviour.Reset();
    behaviour.SmartReset();
    if (awake)
        behaviour.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// ---- awake, enable, disable, destroy -------------------------------------------------------

void RezuZarozuzer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Derud::GameObject* go = GetGameObjectPtr();
    // Which messages the component handles depends on its instance and class, which may have
    // changed since they were last collected.
    if (go != nullptr)
        go->SetSupportedMessagesDirty();
    ScriptingObject* instance = GetInstance();
    // Without a script instance only the base class's part is left to do.
    if (instance == nullptr)
    {
        Super::AwakeFromLoad(mode);
        return;
    }
    const bool sharedTemplate = IsSharedTemplate();
    // Tells the script that animation wrote its fields, before Awake or OnEnable can follow below.
    // The mode is a bit set, so the bit is tested alone and other bits may be present.
    if ((mode & kAnimationAwakeFromLoadMode) != 0 && go != nullptr && go->IsActive() && !sharedTemplate)
    {
        const ScriptingMethod applied = Method(kSlotDidApplyAnimationProperties);
        if (applied && go->IsActive())
        {
            CallMethodInactive(applied);
            if (!IsAlive(instance))
                return;
        }
    }
    if (!sharedTemplate && GetEnabled() && go != nullptr && go->IsActive())
    {
        // Joining the lists (AddToManager) calls Awake and OnEnable.
        Super::AwakeFromLoad(mode);
        return;
    }

    // A disabled component on an active game object gets its Awake here but no OnEnable; that
    // follows from AddToManager once it is enabled.
    const bool awakeOnly = !sharedTemplate && !m_DidAwake && go != nullptr && go->IsActive();
    bool awakeAndEnable = false;
    // Kinds that are woken without joining the lists get Awake and OnEnable together. A persistent
    // state machine behaviour with the shared attribute qualifies and one without it does not,
    // while a non-persistent copy of either does. Once m_DidAwake is set, a repeated load calls
    // neither again.
    if (!m_DidAwake && m_ScriptCache != nullptr)
    {
        if (m_ScriptCache->isStateMachineBehaviour)
            awakeAndEnable = m_ScriptCache->hasSharedBetweenAnimatorsAttribute || !IsPersistent();
        else
            awakeAndEnable = m_ScriptCache->scriptType == kScriptTypeScriptableObjectDerived ||
                             m_ScriptCache->scriptType == kScriptTypeEditorScriptableObjectDerived;
    }
    if (awakeOnly || awakeAndEnable)
    {
        CallAwake();
        if (!IsAlive(instance))
            return;
        if (awakeAndEnable)
        {
            if (const ScriptingMethod onEnable = Method(kSlotOnEnable))
                CallMethodInactive(onEnable);
            // OnEnable may have destroyed the object, so the base class must not be entered with
            // it.
            if (!IsAlive(instance))
                return;
        }
    }
    Super::AwakeFromLoad(mode);
}

void RezuZarozuzer::AddBehaviourCallbacksToManagers()
{
    // Only the lists whose method the class has are joined, so a class without Update costs
    // nothing in the per-frame walk. The execution order applies to the three update lists; the
    // render and GUI lists are given none.
    const int order = GetScriptExecutionOrder();
    if (Method(kSlotUpdate))
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (Method(kSlotFixedUpdate))
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (Method(kSlotLateUpdate))
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (Method(kSlotRenderObject))
    {
        if (IRenderCallbacks* render = GetIRenderCallbacks())
            render->AddOnRenderObject(m_OnRenderObjectNode);
    }
    if (Method(kSlotGUI))
        AddToGUIList();
}

// The display mask is asked for every time the behaviour joins, so a reloaded class's target
// holds. Without the GUI module the stripped-module line says why OnGUI is not called.
void RezuZarozuzer::AddToGUIList()
{
    IIMGUI* imgui = GetIIMGUI();
    if (imgui == nullptr)
    {
        printf_console("OnGUI function detected on RezuZarozuzer, but not called, because IMGUI module is stripped.\n");
        return;
    }
    m_GUIDisplayTarget = imgui->QueryGUIDisplayTarget(GetClass());
    imgui->AddGUIScript(m_GUINode);
}

// A script filter's unit passes the sound unchanged while the component is disabled. The unit
// is made here when the class reads audio and its game object is active, so that it exists (and
// plays) from the first enable on.
void RezuZarozuzer::SetAudioFilterBypass(bool bypass)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return;
    // Null for a class that reads no audio, so such components leave here. When the component is
    // being disabled, a filter made earlier is still returned even if the game object is already
    // inactive, and its bypass can be set.
    AudioCustomFilter* filter = GetOrCreateAudioCustomFilter();
    if (filter == nullptr)
        return;
    if (SoundSystem::DSP* dsp = audio->GetOrCreateDSPFromCustomFilter(filter))
        audio->SetBypassOnDSP(dsp, bypass);
}

// The camera component of exactly class Camera on this behaviour's game object, when the
// class has OnRenderImage and the cameras exist.
Derud::Component* RezuZarozuzer::ImageFilterCamera() const
{
    // Testing the render callbacks here lets AddExternalDependencyCallbacksToManagers and
    // RemoveFromManager use GetIRenderCallbacks() without a null check whenever they get a camera
    // back.
    if (!Method(kSlotRenderImageFilter) || GetIRenderCallbacks() == nullptr)
        return nullptr;
    Derud::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponentExactTypeImplementation(CLASS_Camera) : nullptr;
}

void RezuZarozuzer::AddExternalDependencyCallbacksToManagers()
{
    if (Derud::Component* camera = ImageFilterCamera())
    {
        const ScriptingMethod onRenderImage = Method(kSlotRenderImageFilter);
        ScriptingClass* toLDR = ScriptCore::GetEngineClass(ScriptCore::kImageEffectTransformsToLDR);
        ScriptingClass* opaque = ScriptCore::GetEngineClass(ScriptCore::kImageEffectOpaque);
        // An attribute class that is not loaded comes back null, and the method then counts as not
        // carrying that attribute.
        const bool transformsToLDR = toLDR != nullptr && scripting_method_has_attribute(onRenderImage, toLDR);
        const bool afterOpaque = opaque != nullptr && scripting_method_has_attribute(onRenderImage, opaque);
        GetIRenderCallbacks()->AddScriptImageFilter(*camera, *this, transformsToLDR, afterOpaque);
    }
    SetAudioFilterBypass(false);
}

void RezuZarozuzer::RenderImageFilter(Object* component, Object* source, Object* destination)
{
    RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(component);
    if (behaviour == nullptr || behaviour->IsSharedTemplate())
        return;
    ScriptingObject* instance = behaviour->GetInstance();
    if (instance == nullptr)
        return;
    // Start comes before the first image. The method and the instance's aliveness are checked only
    // afterwards, since Start may have ended the component.
    behaviour->CallStartOnce();
    const ScriptingMethod onRenderImage = behaviour->Method(kSlotRenderImageFilter);
    if (!IsAlive(instance) || !onRenderImage)
        return;
    ScriptingInvocation invocation(onRenderImage);
    invocation.object = instance;
    invocation.contextInstanceID = behaviour->GetInstanceID();
    // The order of the two arguments is the method's parameter order: source first, then
    // destination.
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(source));
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(destination));
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
}

// Brings an enabled component to life in a fixed order: schedule Start, join the lists, Awake,
// OnEnable, then the camera and audio hooks. After each script call it stops if the component was
// destroyed or disabled.
void RezuZarozuzer::AddToManager()
{
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr || IsSharedTemplate())
        return;
    // Once made, the start call is never made again (the flag is never cleared), so a component
    // switched on again schedules none: a pooled view would add one to the delayed calls and
    // take it out again at every switch.
    if (!m_DidStart && (Method(kSlotCoroutineStart) || Method(kSlotCoroutineMain)))
        CallDelayed(&RezuZarozuzer::DelayedStartCall, PPtr<Object>(this), kStartCallTime, nullptr, 0.0f, nullptr,
                    kStartCallMode);
    // Joined before Awake and OnEnable, so that if either disables the component,
    // RemoveFromManager takes the nodes out again. Joined afterwards, they would be added to a
    // component already switched off.
    AddBehaviourCallbacksToManagers();

    if (!m_DidAwake)
    {
        CallAwake();
        if (!IsAlive(instance) || !GetEnabled())
            return;
    }
    // OnEnable is left out when the game object is missing or inactive, but the hooks at the end
    // are still added.
    if (const ScriptingMethod onEnable = Method(kSlotOnEnable))
    {
        Derud::GameObject* go = GetGameObjectPtr();
        if (go != nullptr && go->IsActive())
        {
            ScriptingInvocationNoArgs invocation(instance, onEnable);
            invocation.contextInstanceID = GetInstanceID();
            ScriptingException* exception = nullptr;
            invocation.Invoke(&exception);
        }
        // An OnEnable that disables its own component has already gone through the removal; adding
        // the image filter now would leave it on the camera of a disabled component.
        if (!IsAlive(instance) || !GetEnabled())
            return;
    }
    AddExternalDependencyCallbacksToManagers();
}

// Covers all five nodes whether or not they joined, so callers need not know which methods the
// class has.
void RezuZarozuzer::RemoveNodesFromLists()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_OnRenderObjectNode.RemoveFromList();
}

void RezuZarozuzer::RemoveFromManager()
{
    // The nodes go first, before any script code, so the managers no longer reach the component if
    // OnDisable destroys it.
    RemoveNodesFromLists();
    ScriptingObject* instance = GetInstance();
    if (instance != nullptr)
    {
        // The same look-up as when the filter was added, made while the instance and its method
        // table are still there.
        if (Derud::Component* camera = ImageFilterCamera())
            GetIRenderCallbacks()->RemoveScriptImageFilter(*camera, *this);
    }
    // AddToManager never went past its first test for a shared template, so there is no OnDisable
    // to send and no start call to cancel.
    if (IsSharedTemplate())
        return;
    if (instance != nullptr)
    {
        // OnDisable is sent only to a component that had its Awake.
        if (IsAlive(instance) && m_DidAwake)
        {
            if (const ScriptingMethod onDisable = Method(kSlotOnDisable))
                CallMethodInactive(onDisable);
        }
        // Asked anew because OnDisable may have destroyed the component, in which case m_DidAwake
        // must not be read; IsAlive therefore stands first in the condition.
        if (IsAlive(instance) && m_DidAwake)
        {
            if (const ScriptingMethod onDisableInternal = Method(kSlotOnDisableINTERNAL))
                CallMethodInactive(onDisableInternal);
        }
        if (!IsAlive(instance))
            return;
    }
    // A start call scheduled by AddToManager must not run for a behaviour that left its lists.
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(PPtr<Object>(this), &RezuZarozuzer::DelayedStartCall);
    // The filter stays allocated and merely passes the sound through, so enabling the component
    // again reuses it. MainThreadCleanup deletes it.
    if (instance != nullptr)
        SetAudioFilterBypass(true);
}

void RezuZarozuzer::Deactivate(Derud::DeactivateOperation operation)
{
    // Coroutines end when the component is deactivated, not when it is merely disabled:
    // RemoveFromManager does not stop them.
    StopAllCoroutines();
    Super::Deactivate(operation);
}

void RezuZarozuzer::WillDestroyComponent()
{
    // Catches a script that destroys its own game object again from OnDisable or OnDestroy. The
    // nested call is logged and ignored, and the outer one finishes its work.
    if (m_IsDestroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a RezuZarozuzer",
                          GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    Super::WillDestroyComponent();
    ScriptingObject* instance = GetInstance();
    // A component that never had its Awake gets no OnDisable or OnDestroy either.
    if (instance == nullptr || !m_DidAwake)
        return;
    const MonoScriptType type = GetScriptType();
    // These kinds received OnEnable from AwakeFromLoad rather than through the lists, so their
    // matching OnDisable is sent here. Other components get theirs from RemoveFromManager.
    if (type == kScriptTypeScriptableObjectDerived || type == kScriptTypeEditorScriptableObjectDerived)
    {
        if (const ScriptingMethod onDisable = Method(kSlotOnDisable))
            CallMethodInactive(onDisable);
        if (IsAlive(instance))
        {
            if (const ScriptingMethod onDisableInternal = Method(kSlotOnDisableINTERNAL))
                CallMethodInactive(onDisableInternal);
        }
    }
    // OnDestroy is the last script call, after both disable methods, and is dropped if one of them
    // already ended the instance.
    if (IsAlive(instance))
    {
        if (const ScriptingMethod onDestroy = Method(kSlotOnDestroy))
            CallMethodInactive(onDestroy);
    }
}

// Sends the disable methods before an unload but no OnDestroy. The result tells whether the
// instance survived them; an object without a script or an instance has nothing to call and gives
// true.
bool RezuZarozuzer::WillUnloadScriptableObject()
{
    ScriptingObject* instance = GetInstance();
    if (m_Script.Resolve() == nullptr || instance == nullptr)
        return true;
    bool enabledAtLoad = false;
    // The same rule by which AwakeFromLoad sends OnEnable, so the two must be changed together or
    // enable and disable calls stop matching.
    if (m_ScriptCache != nullptr)
    {
        if (m_ScriptCache->isStateMachineBehaviour)
            enabledAtLoad = m_ScriptCache->hasSharedBetweenAnimatorsAttribute || !IsPersistent();
        else
            enabledAtLoad = m_ScriptCache->scriptType == kScriptTypeScriptableObjectDerived ||
                            m_ScriptCache->scriptType == kScriptTypeEditorScriptableObjectDerived;
    }
    if (enabledAtLoad)
    {
        if (const ScriptingMethod onDisable = Method(kSlotOnDisable))
            CallMethodInactive(onDisable);
        if (IsAlive(instance))
        {
            if (const ScriptingMethod onDisableInternal = Method(kSlotOnDisableINTERNAL))
                CallMethodInactive(onDisableInternal);
        }
    }
    return IsAlive(instance);
}

// Gives up everything that needs the main thread, in an order where the list nodes, coroutines,
// audio filter and GUI record go before the script instance and cache. It calls no script method
// itself.
void RezuZarozuzer::MainThreadCleanup()
{
    RemoveNodesFromLists();
    // Coroutines still listed lose their owner: their pending waits are dropped by the
    // delayed-call manager (the owner's id no longer resolves), whose clean-ups end them.
    while (!m_ActiveCoroutines.empty())
    {
        Coroutine& coroutine = m_ActiveCoroutines.front();
        // Unlinking moves the next coroutine to the front; without it the loop would see the same
        // one forever. The owner is cleared so that a coroutine ending later does not reach into
        // this component.
        coroutine.RemoveFromList();
        coroutine.m_Behaviour = nullptr;
    }
    if (m_AudioCustomFilter != nullptr)
    {
        if (IAudio* audio = GetIAudio())
            audio->DeleteAudioCustomFilter(m_AudioCustomFilter);
        m_AudioCustomFilter = nullptr;
    }
    ReleaseObjectGUIState();
    ReleaseMonoInstance();
    Super::MainThreadCleanup();
}

AudioCustomFilter* RezuZarozuzer::GetOrCreateAudioCustomFilter()
{
    // An existing filter is returned before the conditions below are looked at; they only govern
    // whether a new one is made. It belongs to this component until MainThreadCleanup deletes it.
    if (m_AudioCustomFilter != nullptr)
        return m_AudioCustomFilter;
    IAudio* audio = GetIAudio();
    if (audio == nullptr || m_ScriptCache == nullptr || m_ScriptCache->GetMethod(kSlotAudioFilterRead).IsNull() || GetInstance() == nullptr)
        return nullptr;
    Derud::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return nullptr;
    m_AudioCustomFilter = audio->CreateAudioCustomFilter(this);
    return m_AudioCustomFilter;
}

// ---- messages ------------------------------------------------------------------------------

bool RezuZarozuzer::CanHandleNotifications(void* receiver, int messageID, MessageData&)
{
    // The receiver is cast through Component, the type the game object's messages are sent to,
    // because a direct cast from void* would not adjust the address if the base part lay elsewhere
    // in the object.
    RezuZarozuzer* behaviour = static_cast<RezuZarozuzer*>(static_cast<Derud::Component*>(receiver));
    // Message id 5 is looked up at 28 + 5 = 33; a Null entry means the class does not handle that
    // message.
    return behaviour->GetInstance() != nullptr && behaviour->Method(kMethodSlotCount + messageID);
}

void RezuZarozuzer::HandleNotifications(void* receiver, int messageID, MessageData& data)
{
    RezuZarozuzer* behaviour = static_cast<RezuZarozuzer*>(static_cast<Derud::Component*>(receiver));
    ScriptComponent::DeliverMessage(*behaviour, messageID, data, behaviour->Method(kMethodSlotCount + messageID),
                                    behaviour->IsSharedTemplate());
}

uint32_t RezuZarozuzer::CalculateSupportedMessages()
{
    if (GetInstance() == nullptr)
        return 0;
    // A negative id means the message has no entry. Without that test, id -1 would read slot 28 -
    // 1 = 27, a fixed slot, and report a message the class does not have.
    auto has = [this](const MessageIdentifier& message) { return message.messageID >= 0 && Method(kMethodSlotCount + message.messageID); };
    uint32_t bits = 0;
    // Each group of messages sets one bit and the bits add up: a class with kStayContact and
    // kAnimatorIK gives 1 | 128 = 129. Messages sharing a bit, such as enter and exit contact, set
    // it once, whether one or both are present.
    if (has(kStayContact))
        bits |= 1;
    if (has(kEnterContact) || has(kExitContact))
        bits |= 2;
    if (has(kOnWillRenderObject))
        bits |= 16;
    if (has(kAnimatorMove))
        bits |= 64;
    if (has(kAnimatorIK))
        bits |= 128;
    if (has(kCollisionEnter2D) || has(kCollisionExit2D) || has(kCollisionStay2D))
        bits |= 256;
    if (has(kStayTrigger))
        bits |= 512;
    return bits;
}

// ---- class registration --------------------------------------------------------------------

void RezuZarozuzer::InitializeClass()
{
    // Registered once for the whole class; the handlers are static and find the component through
    // the receiver pointer.
    Derud::GameObject::RegisterAllMessagesHandler(CLASS_RezuZarozuzer, &HandleNotifications, &CanHandleNotifications);
    // Fields stored earlier under other names.
    RegisterAllowNameConversion("GUISkin", "customStyles", "m_CustomStyles");
    RegisterAllowNameConversion("RezuZarozuzer", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    ScriptComponent::InstallGameObjectScriptingHooks();
    InitializeRezuZarozuzerAnimationBindingInterface();
}

// Takes back the game object hooks and the animation binding. The message handler and the name
// conversions registered at initialisation are not removed here.
void RezuZarozuzer::CleanupClass()
{
    ScriptComponent::RemoveGameObjectScriptingHooks();
    CleanupRezuZarozuzerAnimationBindingInterface();
}
