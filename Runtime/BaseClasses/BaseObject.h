#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/ObjectPersistence.h"
#include "Runtime/BaseClasses/TransferFunctionsFwd.h"
#include "Runtime/Containers/dense_hash_map.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Scripting/Types/ScriptingTypes.h"
#include "Runtime/Threads/Mutex.h"

class Object;

// Robert Jenkins' 32-bit integer mix: consecutive instance ids differ by 2, which an identity
// hash would pile into every other bucket.
struct InstanceIDHashFunctor
{
    size_t operator()(int instanceID) const
    {
        uint32_t a = (uint32_t)instanceID;
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c23cu) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4f09u) ^ (a >> 16);
        return a;
    }
};

// Instance id -> live object. Empty key -1 and deleted key -2, which are odd and so never
// instance ids.
typedef dense_hash_map<int, Object*, InstanceIDHashFunctor, std::equal_to<int>,
                       stl_allocator<std::pair<const int, Object*>, kMemSTL>>
    InstanceIdToObjectPtrHashMap;

// The object-creation lock: every insertion into and removal from the id map, and the
// registration of objects read on the loading thread. Recursive.
extern Mutex gCreateObjectMutex;
void LockObjectCreation();
void UnlockObjectCreation();

// The next run-time id: the counter minus 2 (-12, -14, ...). Atomic, so that concurrent creators
// always get distinct ids; entering the object into the map still needs the lock.
int AllocateNextLowestInstanceID();

// True while the high-level destroy must not destroy at once (set around script callbacks by
// physics, animation and text code).
void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();

// Holds off immediate destruction for its scope (a script callback's), then gives the flag back
// as it found it, so scopes nest.
class ImmediateDestructionOff
{
public:
    ImmediateDestructionOff() : m_Previous(GetDisableImmediateDestruction()) { SetDisableImmediateDestruction(true); }
    ~ImmediateDestructionOff() { SetDisableImmediateDestruction(m_Previous); }
    ImmediateDestructionOff(const ImmediateDestructionOff&) = delete;
    ImmediateDestructionOff& operator=(const ImmediateDestructionOff&) = delete;

private:
    bool m_Previous;
};

// The base of every engine object.
//
// Threading: objects belong to the main thread. The id map is guarded by gCreateObjectMutex
// (see the creation and destruction functions); plain lookups read it without the lock and are
// main-thread operations. The registry is written only at start-up and shut-down.
//
// Objects are created only through Object::Produce or CreateObjectFromCode, and destroyed only
// through DestroySingleObject / UnloadObject / delete_object_internal (the destructor is
// protected).
class Object
{
public:
    // The bound of class ids: every registered id is below it.
    static constexpr int kMaxClassID = 327;

    typedef Object* FactoryFunction(MemLabelIdentifier label, ObjectCreationMode mode);

    // One registered class.
    struct RTTI
    {
        RTTI* base;                 // null for Object, and for a class whose base was not registered
        FactoryFunction* factory;   // null for Object; abstract classes register one returning null
        ClassIDType classID;
        const char* className;      // also the name used in type trees and messages
        int size;                   // instance size in bytes
        bool isAbstract;
        bool registrationFlag;      // the last argument of RegisterClass: stored, not consulted
        bool isDeprecated;
    };

    // Flags word layout.
    static constexpr int kMemLabelBits = 12;
    static constexpr int kTemporaryFlagsBits = 2;
    static constexpr int kHideFlagsBits = 6;
    static constexpr int kCachedClassIDBits = 11;

    Object(MemLabelIdentifier label, ObjectCreationMode mode);

    // --- virtual operations, in slot order --------------------------------------------------

protected:
    virtual ~Object();                                        // slots 0, 1

public:
    // Called during destruction while the object is still registered under its id.
    virtual void MainThreadCleanup();                         // 2
    // After loading, creation from code or instantiation.
    virtual void AwakeFromLoad(AwakeFromLoadMode mode);       // 3
    // The part of awakening that may run on the loading thread.
    virtual void AwakeFromLoadThreaded();                     // 4
    // Repairs after loading.
    virtual void CheckConsistency();                          // 5
    // Sets default field values.
    virtual void Reset();                                     // 6
    virtual void SmartReset();                                // 7
    virtual const char* GetName() const;                      // 8: ""
    virtual void SetName(const char* name);                   // 9: nothing
    virtual bool ShouldIgnoreInGarbageDependencyTracking();   // 10: false
    // Stores the low 6 bits as the hide flags.
    virtual void SetHideFlags(int flags);                     // 11
    virtual int GetRuntimeMemorySize() const;                 // 12: 0
    // Every class returns its own id (the registration macros write this override).
    virtual ClassIDType GetClassIDVirtualInternal() const;    // 13: 0
    // Non-null: takes a garbage-collector handle on the wrapper and caches both. Null: clears
    // the cached wrapper's native pointer, frees the handle, zeroes both.
    virtual void SetCachedScriptingObject(ScriptingObject* wrapper); // 14
    virtual bool GetNeedsPerObjectTypeTree() const;           // 15: false
    // 16-22: the transfer redirects. A serialized class overrides the first six with a call of
    // its Transfer; the StreamedBinaryWrite<true> slot keeps the empty default.
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer);
    virtual void VirtualRedirectTransfer(RemapPPtrTransfer& transfer);
    virtual void VirtualRedirectTransfer(ProxyTransfer& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer);
    virtual void VirtualRedirectTransfer(SafeBinaryRead& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite<true>& transfer);

    // Object's own field list is empty.
    template<class TransferFunction>
    void Transfer(TransferFunction&) {}

    // --- what the registration macros need of the root ---------------------------------------

    static constexpr ClassIDType GetClassIDStatic() { return CLASS_Object; }
    static const char* GetClassStringStatic() { return "Object"; }
    static constexpr bool IsAbstractStatic() { return true; }

    // --- instance ---------------------------------------------------------------------------

    int GetInstanceID() const { return m_InstanceID; }
    // For the persistent manager and the registering operations.
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }

    MemLabelIdentifier GetMemoryLabel() const { return (MemLabelIdentifier)m_MemLabel; }
    int GetTemporaryFlags() const { return m_TemporaryFlags; }
    void SetTemporaryFlags(int flags) { m_TemporaryFlags = (uint32_t)flags & 3u; }
    int GetHideFlags() const { return m_HideFlags; }
    bool IsPersistent() const { return m_IsPersistent != 0; }
    void SetIsPersistent(bool persistent) { m_IsPersistent = persistent ? 1u : 0u; }

    // The cached class id (bits 21-31): every type test and the class name read it.
    ClassIDType GetClassID() const { return (ClassIDType)m_CachedClassID; }
    // The registered name of the cached class id, or "".
    const char* GetClassName() const;
    bool IsDerivedFrom(int classID) const { return IsDerivedFromClassID(GetClassID(), classID); }
    template<class T>
    bool IsDerivedFrom() const
    {
        return IsDerivedFrom(T::GetClassIDStatic());
    }

    ScriptingObject* GetCachedScriptingObject() const { return m_CachedScriptingObject; }
    ScriptingGCHandle GetScriptingGCHandle() const { return m_ScriptingGCHandle; }

    // --- events (main thread) ---------------------------------------------------------------

    // Pushes a new listener at the front.
    void AddEvent(EventCallback callback, void* userData);
    // Removes the first listener with both equal; nothing when there is none.
    void RemoveEvent(EventCallback callback, void* userData);
    bool HasEvent(EventCallback callback, const void* userData) const;
    // Calls every listener front to back with (its user data, this, type).
    void InvokeEvent(int eventType);
    bool HasAnyEvent() const { return m_EventIndex != nullptr; }

    // --- class registry ---------------------------------------------------------------------

    // Enters a class record (a second registration of an id is ignored).
    static void RegisterClass(ClassIDType classID, ClassIDType baseClassID, const char* name, int size,
                              FactoryFunction* factory, bool isAbstract, bool registrationFlag);
    // Registers Object itself: id 0, base -1, "Object", no factory, abstract.
    static void RegisterClass();

    static void InitializeAllClasses();
    static void CallInitializeClass();
    static void CallPostInitializeClass();
    static void CleanupAllClasses();

    static RTTI* ClassIDToRTTI(int classID);
    static const char* ClassIDToString(int classID);   // "" when not registered
    static int StringToClassID(const char* name);      // -1 when not registered
    static int StringToClassID(const std::string& name);
    static int GetSuperClassID(int classID);            // 0 for no base or not registered
    static void MarkDeprecated(int classID);
    // Appends every registered c with is-derived-from(c, base), ascending, skipping abstract
    // classes when onlyNonAbstract; base itself included when it qualifies.
    static void FindAllDerivedClasses(int baseClassID, dynamic_array<ClassIDType>& out, bool onlyNonAbstract);
    // One bit test; false for ids out of range or before the matrix is built.
    static bool IsDerivedFromClassID(int derivedClassID, int baseClassID);
    static bool IsClassIDRegistered(int classID);
    static int GetMaxClassID() { return ms_MaxClassID; }

    // --- creation ---------------------------------------------------------------------------

    // Produces an object of a registered concrete class. instanceID 0 gives a new run-time id;
    // another id belongs to a file (see ObjectCreationMode for when it enters the map). Null for
    // an unregistered or abstract class, and for a file id already held by another object.
    static Object* Produce(int classID, int instanceID = 0, MemLabelIdentifier label = kMemBaseObject,
                           ObjectCreationMode mode = kObjectCreateAndRegister);
    // Under the lock: next run-time id, cached class id, entered into the map.
    static Object* AllocateAndAssignInstanceID(Object* object);
    // Under the lock: enters an object whose id is already set. False when refused.
    static bool RegisterInstanceID(Object* object);
    // The same without locking; the caller holds gCreateObjectMutex.
    static bool RegisterInstanceIDNoLock(Object* object);
    // Enters (id, object). An id held by another object is reported and refused (false); the
    // same object again is accepted. Caller holds the lock.
    static bool InsertObjectInMap(Object* object);
    static void CalculateCachedClassID(Object* object);

    // After the global managers are loaded: later run-time ids start below -10000.
    static void DoneLoadingManagers();
    // The counter's current value (the last id handed out, or -10 at start). Tests.
    static int GetLowestInstanceID();
    // Back to -10 (tests: only while no other thread creates objects).
    static void ResetLowestInstanceIDForTests();

    // --- lookup -----------------------------------------------------------------------------

    // The registered object of an id, or null. No loading. Main thread.
    static Object* IDToPointer(int instanceID);
    // The same under the creation lock (any thread).
    static Object* IDToPointerThreadSafe(int instanceID);
    static int GetLoadedObjectCount();
    static InstanceIdToObjectPtrHashMap* GetIDToPointerMap() { return ms_IDToPointer; }

    // Every registered object whose class derives from classID; sorted by instance id when asked.
    static void FindObjectsOfType(int classID, dynamic_array<Object*>& out, bool sorted = false);
    static void FindInstanceIDsOfType(int classID, dynamic_array<int>& out, bool sorted = false);

    // Creates (StaticInitialize) and frees (StaticDestroy) the id map, sized for 131072 objects.
    static void StaticInitialize();
    static void StaticDestroy();

    static InstanceIdToObjectPtrHashMap* ms_IDToPointer;
    static int ms_MaxClassID;
    static const uint32_t* ms_IsDerivedFromBitMap;

private:
    friend void delete_object_internal_step1(Object* object);
    friend void delete_object_internal_step2(Object* object);

    int32_t m_InstanceID;
    // Flags word, from bit 0.
    uint32_t m_MemLabel : kMemLabelBits;             // label the object was allocated under
    uint32_t m_TemporaryFlags : kTemporaryFlagsBits; // free marks for one running algorithm
    uint32_t m_HideFlags : kHideFlagsBits;
    uint32_t m_IsPersistent : 1;                     // belongs to a serialized file
    uint32_t m_CachedClassID : kCachedClassIDBits;
    EventEntry* m_EventIndex;
    ScriptingGCHandle m_ScriptingGCHandle;           // keeps m_CachedScriptingObject alive
    ScriptingObject* m_CachedScriptingObject;
};

// --- destruction (see BaseObject.cpp for the exact steps) --------------------------------------

// Raises the destroy event, leaves the map, MainThreadCleanup, id 0, detaches the script
// wrapper. Caller holds gCreateObjectMutex. Null does nothing.
void delete_object_internal_step1(Object* object);
// Destructor and release of the memory under the object's own label.
void delete_object_internal_step2(Object* object);
// Both halves. Caller holds gCreateObjectMutex.
void delete_object_internal(Object* object);
// Destroys an object for good (persistent ones also leave their file's records). Null: nothing.
void DestroySingleObject(Object* object);
// Destroys the loaded object; its file entry stays so that it can be loaded again.
void UnloadObject(Object* object);
// Forgets the id's file binding (keeping the file entry) and unloads the object when loaded.
void DestroyWithoutLoadingButDontDestroyFromFile(int instanceID);

// Sets to 0 every id of the array whose object is in the map, leaving the ids still to load.
void CheckInstanceIDsLoaded(int* instanceIDs, int count);

// The object of an id, loaded from its file when needed, checked against the expected class:
// a live object of another class is reported once and gives null. expectedClassID Object (0)
// accepts any object.
Object* InstanceIDToObjectChecked(int instanceID, int expectedClassID);
// Checks that a found object is of the expected class (null passes); reports and gives null
// otherwise.
Object* CheckObjectClassForReference(Object* object, int expectedClassID, int referencedID);

// The creation pattern for engine code: produce the class (label, mode 0), give it a run-time id,
// Reset, AwakeFromLoad(mode).
template<class T>
T* CreateObjectFromCode(AwakeFromLoadMode awakeMode = kInstantiateOrCreateFromCodeAwakeFromLoad,
                        MemLabelIdentifier label = kMemBaseObject)
{
    static_assert(!T::IsAbstractStatic(), "abstract classes are never created");
    T* object = static_cast<T*>(T::PRODUCE(label, kObjectCreateAndRegister));
    if (object == nullptr)
        return nullptr;
    Object::AllocateAndAssignInstanceID(object);
    object->Reset();
    object->AwakeFromLoad(awakeMode);
    return object;
}

// A reference to an object by instance id (persistent form: survives the object being unloaded
// and is how serialized data names objects). Dereferencing looks the id up, loads it from its
// file when it is positive and not loaded, and checks that the object is a T: a reference to an
// object of another class gives null and an error.
template<class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    explicit PPtr(int instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}
    template<class U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    PPtr(const PPtr<U>& other) : m_InstanceID(other.GetInstanceID())
    {
    }

    PPtr& operator=(const T* object)
    {
        m_InstanceID = object != nullptr ? object->GetInstanceID() : 0;
        return *this;
    }

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }

    T* Resolve() const { return static_cast<T*>(InstanceIDToObjectChecked(m_InstanceID, T::GetClassIDStatic())); }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }

    // True when the id names an object that is loaded or can be loaded (no class check).
    bool IsValid() const { return m_InstanceID != 0 && IsObjectAvailable(m_InstanceID); }
    bool IsNull() const { return Resolve() == nullptr; }

    friend bool operator==(const PPtr& a, const PPtr& b) { return a.m_InstanceID == b.m_InstanceID; }
    friend bool operator!=(const PPtr& a, const PPtr& b) { return a.m_InstanceID != b.m_InstanceID; }
    friend bool operator<(const PPtr& a, const PPtr& b) { return a.m_InstanceID < b.m_InstanceID; }

    // Serialized as m_FileID / m_PathID; the serialization layer defines this.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    int m_InstanceID;
};

// A direct pointer held by objects that always point at loaded objects (a component's game
// object, a transform's parent). Setting it from an instance id (what reading does) checks the
// class: an object of another class is reported and leaves the pointer null.
template<class T>
class ImmediatePtr
{
public:
    ImmediatePtr() : m_Target(nullptr) {}
    ImmediatePtr(T* object) : m_Target(object) {}

    ImmediatePtr& operator=(T* object)
    {
        m_Target = object;
        return *this;
    }

    T* GetPointer() const { return m_Target; }
    operator T*() const { return m_Target; }
    T* operator->() const { return m_Target; }
    T& operator*() const { return *m_Target; }

    int GetInstanceID() const { return m_Target != nullptr ? m_Target->GetInstanceID() : 0; }

    // Points at the object of an id as reading does (PreallocateObjectFromPersistentManager,
    // which may give an object not yet loaded). A found object of another class is reported and
    // the pointer becomes null. Returns the new pointer.
    T* SetInstanceIDChecked(int instanceID, bool threaded)
    {
        Object* found = instanceID != 0 ? PreallocateObjectFromPersistentManager(instanceID, threaded) : nullptr;
        m_Target = static_cast<T*>(CheckObjectClassForReference(found, T::GetClassIDStatic(), instanceID));
        return m_Target;
    }

    // Points at a found object when it is a T; otherwise reports and becomes null.
    T* SetObjectChecked(Object* object)
    {
        m_Target = static_cast<T*>(CheckObjectClassForReference(object, T::GetClassIDStatic(),
                                                                object != nullptr ? object->GetInstanceID() : 0));
        return m_Target;
    }

    friend bool operator==(const ImmediatePtr& a, const ImmediatePtr& b) { return a.m_Target == b.m_Target; }
    friend bool operator!=(const ImmediatePtr& a, const ImmediatePtr& b) { return a.m_Target != b.m_Target; }

    // Serialized as a PPtr; the serialization layer defines this.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    T* m_Target;
};

// Downcast of a found object with the registry's class test: null when it is not a T.
template<class T>
T* dynamic_pptr_cast(Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(T::GetClassIDStatic()))
        return nullptr;
    return static_cast<T*>(object);
}
