#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Scripting/ScriptingHandles.h"

class Object;
class MonoManager;

// The kind of a script class.
enum MonoScriptType : int32_t
{
    kScriptTypeRezuZarozuzerDerived = 0,
    kScriptTypeScriptableObjectDerived = 1,
    kScriptTypeEditorScriptableObjectDerived = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeClassNotDerivedFromRezuZarozuzer = -2,
    kScriptTypeClassDoesNotExist = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeScriptMissing = -7,
};

// Fixed slots of a cache's method table; message id n of the message handler sits at
// kMethodSlotCount + n.
enum MonoScriptMethodSlot
{
    kSlotUpdate = 0,
    kSlotLateUpdate = 1,
    kSlotFixedUpdate = 2,
    kSlotAwake = 3,
    kSlotStart = 4,
    kSlotMain = 5,
    kSlotRenderObject = 6,
    kSlotOnEnable = 7,
    kSlotOnDisable = 8,
    kSlotOnDisableINTERNAL = 9,
    kSlotCoroutineStart = 10,
    kSlotCoroutineMain = 11,
    kSlotRenderImageFilter = 12,
    kSlotDrawGizmos = 13,
    kSlotGUI = 14,
    kSlotValidateProperties = 15,
    kSlotSerializeNetView = 16,
    kSlotNetworkInstantiate = 17,
    kSlotOnDestroy = 18,
    kSlotAudioFilterRead = 19,
    kSlotDidApplyAnimationProperties = 20,
    // 21 .. 27: named and checked by the module that calls them, which registers them at its
    // class initialisation (RegisterValidateMethodCallback): the animator's state messages.
    kSlotFirstModuleSlot = 21,
    kSlotStateEnter = 21,
    kSlotStateExit = 22,
    kSlotStateUpdate = 23,
    kSlotStateMove = 24,
    kSlotStateIK = 25,
    kSlotStateMachineEnter = 26,
    kSlotStateMachineExit = 27,
    kMethodSlotCount = 28,
};

// A validation callback checks a found method and returns what the slot stores: the method, or
// ScriptingMethod::Null to reject it (after logging why).
typedef ScriptingMethod (*ValidateMethodCallback)(ScriptingMethod method, ScriptingClass* klass, Object* errorContext);
typedef void (*RegisterMonoRPCCallback)(const char* methodName);

// One record per script class: its kind and its resolved message methods. Shared by every
// script asset and script component of the class through the registry below.
//
// Reference counted: created with 1, the registry's reference; each holder (a MonoScript, a
// RezuZarozuzer) Retains once and Releases once. When only the registry's reference is left the
// registry drops and frees the cache. Retain and Release are atomic with full barriers: script
// assets resolve their classes (and take caches) on the loading thread while the main thread
// uses them. The method table is written once, before the cache is published, and read-only
// afterwards.
class MonoScriptCache
{
public:
    std::atomic<int32_t> refCount{1};
    ScriptingClass* scriptingClass = nullptr;
    dynamic_array<ScriptingMethod> methods{kMemScriptManager};
    MonoScriptType scriptType = kScriptTypeNotInitialized;
    // GenerateMonoScriptCacheHash of `classIdentifier`.
    uint32_t hash = 0;
    bool isStateMachineBehaviour = false;
    bool hasSharedBetweenAnimatorsAttribute = false;
    // The class identifier the cache was made for: the registry's key (two identifiers whose
    // hashes collide must never share a cache).
    std::string classIdentifier;
    // Retain dropped the creation reference of an unregistered twin (once only).
    std::atomic<bool> m_CreationReferenceDropped{false};

    void Retain() const;
    void Release() const;
    int RefCount() const { return refCount.load(std::memory_order_seq_cst); }

    // The method in a slot (or message entry); Null for an index outside the table.
    ScriptingMethod GetMethod(int index) const
    {
        return index >= 0 && (size_t)index < methods.size() ? methods[index] : ScriptingMethod::Null;
    }
};

// ---- class identifiers ---------------------------------------------------------------------
// The class's assembly name and namespace as the runtime reports them, and its name with the
// enclosing classes, outermost first, joined with "+".
void GetScriptClassIdComponents(ScriptingClass* klass, std::string& assemblyName, std::string& nameSpace,
                                std::string& className);
// "assembly:namespace:class".
std::string BuildScriptClassId(ScriptingClass* klass);
std::string BuildScriptClassId(const std::string& assemblyName, const std::string& nameSpace, const std::string& className);
// MurmurHash2A of the bytes with seed 0xd00dd00d.
uint32_t GenerateMonoScriptCacheHash(const std::string& classIdentifier);
uint32_t MurmurHash2A(const void* key, int length, uint32_t seed);

bool IsValidScriptType(MonoScriptType type);
// The message for an invalid type with %s replaced by the class name ("Unknown" when empty);
// empty for valid types.
std::string FormatScriptTypeError(MonoScriptType type, const std::string& className);

// ---- caches --------------------------------------------------------------------------------
// The registered cache of the class or a new one (not yet retained for the caller: Retain it).
// Any thread the runtime knows.
MonoScriptCache* FindOrCreateMonoScriptCache(ScriptingClass* klass, Object* errorContext);
MonoScriptCache* CreateMonoScriptCache(const std::string& classIdentifier, ScriptingClass* klass, Object* errorContext);
// FindOrCreateMonoScriptCache and Retain as one step under the registry's lock, so that no other
// thread's last release can free the cache between the look-up and the retain; the result is
// retained for the caller (Release it once). What the script assets and components use.
MonoScriptCache* AcquireMonoScriptCache(ScriptingClass* klass, Object* errorContext);

// The registry of caches by class identifier. Guarded by one mutex (the loading thread
// registers while the main thread looks up).
namespace MonoScriptCacheRegistry
{
// Stores the cache under its identifier unless one is registered for it already; true when the
// cache is the registered one afterwards.
bool Register(MonoScriptCache* cache);
// The registered cache for the identifier, or null.
MonoScriptCache* Find(const std::string& classIdentifier);
// A holder released the cache: when it is the registered cache of the identifier and only the
// registry's reference is left, the registry drops it and frees it. The cache is named by its
// identifier and address and is dereferenced only when found registered (an unregistered one
// may already be freed by another thread's release).
void NotifyRelease(const std::string& classIdentifier, const MonoScriptCache* cache);
size_t GetCount();
}

// ---- validation and checks -----------------------------------------------------------------
// Names a fixed slot and the check of the method found for it in caches made from now on (a
// null name leaves the slot unnamed). Class initialisation, before any script class is loaded.
void RegisterValidateMethodCallback(int slot, ValidateMethodCallback callback, const char* methodName);
void RegisterMonoRPC(RegisterMonoRPCCallback callback);
// The name of a fixed slot ("" when none).
const char* GetMonoScriptMethodName(int slot);

bool CheckMethodParameters(ScriptingMethod method, ScriptingClass* owningClass, ScriptingClass* const* expected,
                           int expectedCount, Object* errorContext, MonoManager* manager);
bool Check2MethodParameters(ScriptingMethod method, ScriptingClass* owningClass, ScriptingClass* a, ScriptingClass* b,
                            Object* errorContext, MonoManager* manager);
bool Check3MethodParameters(ScriptingMethod method, ScriptingClass* owningClass, ScriptingClass* a, ScriptingClass* b,
                            ScriptingClass* c, Object* errorContext, MonoManager* manager);
bool Check4MethodParameters(ScriptingMethod method, ScriptingClass* owningClass, ScriptingClass* a, ScriptingClass* b,
                            ScriptingClass* c, ScriptingClass* d, Object* errorContext, MonoManager* manager);

ScriptingMethod SerializeNetViewValidateCallback(ScriptingMethod method, ScriptingClass* klass, Object* errorContext);
ScriptingMethod NetworkInstantiateValidateCallback(ScriptingMethod method, ScriptingClass* klass, Object* errorContext);
ScriptingMethod RenderImageFilterValidateCallback(ScriptingMethod method, ScriptingClass* klass, Object* errorContext);
ScriptingMethod AudioFilterReadValidateCallback(ScriptingMethod method, ScriptingClass* klass, Object* errorContext);
