/*
 * Gives engine objects their default behaviour, their ties to event listeners and a script
 * wrapper, their destruction, and the lookup from instance id to live object. Destruction has two
 * steps: the first raises the destroy event and cuts the object's ties to listeners, id map and
 * wrapper, the second runs the destructor and frees the memory. DestroySingleObject and
 * UnloadObject hold the creation lock around both. A plain lookup tries the id map first, then the
 * callback table set with SetPersistentObjectCallbacks, which may load the object; checked lookups
 * add a class test to the result.
 */
#include "Runtime/BaseClasses/BaseObject.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Scripting/Types/ScriptingWrapperServices.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Only stored and reported here: the destroy functions below do not consult it, so a caller that
// must respect it has to ask first.
bool gDisableImmediateDestruction = false;
// The table is borrowed, not copied, so it must outlive its use. Null until installed; each use
// tests the table and the entry it needs, so both may be missing.
const PersistentObjectCallbacks* gPersistentCallbacks = nullptr;
}

void SetDisableImmediateDestruction(bool disable)
{
    gDisableImmediateDestruction = disable;
}

bool GetDisableImmediateDestruction()
{
    return gDisableImmediateDestruction;
}

// --- Object ----------------------------------------------------------------------------------

Object::Object(MemLabelIdentifier label, ObjectCreationMode /*mode*/)
    : m_InstanceID(0),
      m_MemLabel((uint32_t)label),
      m_TemporaryFlags(0),
      m_HideFlags(0),
      m_IsPersistent(0),
      m_CachedClassID(0),
      m_EventIndex(nullptr),
      m_ScriptingGCHandle(0),
      m_CachedScriptingObject(nullptr)
{
}

Object::~Object() = default;

void Object::MainThreadCleanup() {}
void Object::AwakeFromLoad(AwakeFromLoadMode) {}
void Object::AwakeFromLoadThreaded() {}
void Object::CheckConsistency() {}
void Object::Reset() {}
void Object::SmartReset() {}
const char* Object::GetName() const { return ""; }
void Object::SetName(const char*) {}
bool Object::ShouldIgnoreInGarbageDependencyTracking() { return false; }
int Object::GetRuntimeMemorySize() const { return 0; }
ClassIDType Object::GetClassIDVirtualInternal() const { return CLASS_Object; }
bool Object::GetNeedsPerObjectTypeTree() const { return false; }
void Object::VirtualRedirectTransfer(StreamedBinaryWrite<false>&) {}
void Object::VirtualRedirectTransfer(StreamedBinaryRead<false>&) {}
void Object::VirtualRedirectTransfer(RemapPPtrTransfer&) {}
void Object::VirtualRedirectTransfer(ProxyTransfer&) {}
void Object::VirtualRedirectTransfer(StreamedBinaryRead<true>&) {}
void Object::VirtualRedirectTransfer(SafeBinaryRead&) {}
void Object::VirtualRedirectTransfer(StreamedBinaryWrite<true>&) {}

void Object::SetHideFlags(int flags)
{
    // The mask is 63 for the 6-bit field, so higher bits are dropped rather than reaching the
    // neighbouring flags: 65 is stored as 1.
    m_HideFlags = (uint32_t)flags & ((1u << kHideFlagsBits) - 1u);
}

void Object::SetCachedScriptingObject(ScriptingObject* wrapper)
{
    // Wrappers come only from the scripting layer, which installed its services when it started.
    const ScriptingWrapperServices& services = gScriptingWrapperServices;
    if (wrapper != nullptr)
    {
        if (!services.IsInstalled())
        {
            ErrorString("A script wrapper was given to an object before the script runtime started");
            return;
        }
        // A new wrapper replaces the old one: release the old handle first so it is not leaked.
        if (m_ScriptingGCHandle != 0)
            services.freeHandle(m_ScriptingGCHandle);
        // The new handle is what keeps the wrapper alive for as long as the raw pointer cached
        // next to it is used.
        m_ScriptingGCHandle = services.newHandle(wrapper);
        m_CachedScriptingObject = wrapper;
        return;
    }
    if (m_CachedScriptingObject != nullptr)
    {
        // Clear the wrapper's native pointer while the handle still holds the wrapper; once the
        // handle is freed the collector may take it. Script code that still has the wrapper then
        // sees null instead of a destroyed object.
        services.setCachedPtr(m_CachedScriptingObject, nullptr);
        services.freeHandle(m_ScriptingGCHandle);
    }
    m_ScriptingGCHandle = 0;
    m_CachedScriptingObject = nullptr;
}

const char* Object::GetClassName() const
{
    return ClassIDToString(GetClassID());
}

// --- events ----------------------------------------------------------------------------------

void Object::AddEvent(EventCallback callback, void* userData)
{
    // The list head lives in the object and a new listener goes to the front, so the returned head
    // must be stored back.
    m_EventIndex = GetEventManager().AddEvent(callback, userData, m_EventIndex);
}

void Object::RemoveEvent(EventCallback callback, void* userData)
{
    // Removing the first listener changes the head, and removing the last one leaves null, which
    // HasAnyEvent relies on.
    m_EventIndex = GetEventManager().RemoveEvent(m_EventIndex, callback, userData);
}

bool Object::HasEvent(EventCallback callback, const void* userData) const
{
    return GetEventManager().HasEvent(m_EventIndex, callback, userData);
}

void Object::InvokeEvent(int eventType)
{
    EventManager::InvokeEvent(m_EventIndex, this, eventType);
}

// --- destruction -----------------------------------------------------------------------------

void delete_object_internal_step1(Object* object)
{
    if (object == nullptr)
        return;
    if (object->m_EventIndex != nullptr)
    {
        // Listeners run before anything is torn down, so they can still read the id and find the
        // object in the map.
        object->InvokeEvent(kWillDestroyEvent);
        GetEventManager().RemoveEvent(object->m_EventIndex);
        object->m_EventIndex = nullptr;
    }

    // Erase only our own entry: an object whose registration was refused (its id held by
    // another object) must not take the other object's entry with it.
    InstanceIdToObjectPtrHashMap* map = Object::ms_IDToPointer;
    // Id 0 means the object was never given an id, so there is no entry to look for.
    if (map != nullptr && object->m_InstanceID != 0)
    {
        InstanceIdToObjectPtrHashMap::iterator found = map->find(object->m_InstanceID);
        if (found != map->end() && found->second == object)
            map->erase(found);
    }

    // The map entry is gone by now but m_InstanceID still has its value: an override can read its
    // own id, though a map lookup of it no longer finds this object.
    object->MainThreadCleanup();
    object->m_InstanceID = 0;

    if (object->m_CachedScriptingObject != nullptr)
    {
        // Must come before the detach below, which forgets the wrapper pointer.
        gScriptingWrapperServices.setInstanceID(object->m_CachedScriptingObject, 0);
        object->SetCachedScriptingObject(nullptr);
    }
}

void delete_object_internal_step2(Object* object)
{
    if (object == nullptr)
        return;
    // The label is stored inside the object, so it has to be read before the destructor ends the
    // object's life.
    MemLabelIdentifier label = object->GetMemoryLabel();
    object->~Object();
    free_alloc_internal(object, label);
}

void delete_object_internal(Object* object)
{
    if (object == nullptr)
        return;
    delete_object_internal_step1(object);
    delete_object_internal_step2(object);
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    // Runs before the deletion because step 1 sets the id to 0, and the callback needs the id. The
    // 1 asks for the file's record to go too; DestroyWithoutLoadingButDontDestroyFromFile passes 0
    // to keep it.
    if (object->IsPersistent() && gPersistentCallbacks != nullptr && gPersistentCallbacks->makeObjectUnpersistent != nullptr)
        gPersistentCallbacks->makeObjectUnpersistent(object->GetInstanceID(), 1);
    // The mutex is recursive, so a cleanup hook or listener that destroys another object on this
    // thread does not deadlock.
    Mutex::AutoLock lock(gCreateObjectMutex);
    delete_object_internal(object);
}

void UnloadObject(Object* object)
{
    if (object == nullptr)
        return;
    Mutex::AutoLock lock(gCreateObjectMutex);
    delete_object_internal(object);
}

void DestroyWithoutLoadingButDontDestroyFromFile(int instanceID)
{
    if (gPersistentCallbacks != nullptr && gPersistentCallbacks->makeObjectUnpersistent != nullptr)
        gPersistentCallbacks->makeObjectUnpersistent(instanceID, 0);
    // When the object is not loaded the lookup gives null and UnloadObject does nothing; only the
    // file binding was dropped.
    UnloadObject(Object::IDToPointer(instanceID));
}

// --- lookups through the persistent manager --------------------------------------------------

void SetPersistentObjectCallbacks(const PersistentObjectCallbacks* callbacks)
{
    gPersistentCallbacks = callbacks;
}

const PersistentObjectCallbacks* GetPersistentObjectCallbacks()
{
    return gPersistentCallbacks;
}

Object* ReadObjectFromPersistentManager(int instanceID)
{
    // Run-time ids are negative (-12, -14, ...) and have no file to load from, so only positive
    // ids reach the callback.
    if (instanceID <= 0 || gPersistentCallbacks == nullptr || gPersistentCallbacks->readObject == nullptr)
        return nullptr;
    return gPersistentCallbacks->readObject(instanceID);
}

static Object* InstanceIDToObject(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // Off the main thread (the loading thread resolving a reference while it reads) the map is
    // read under the creation lock: the main thread enters loaded objects meanwhile, and an
    // insertion may rehash the whole map.
    Object* object = Thread::CurrentThreadIsMainThread() ? Object::IDToPointer(instanceID) : Object::IDToPointerThreadSafe(instanceID);
    if (object != nullptr)
        return object;
    // The creation lock was held only for the map lookup, not by this function during the load.
    return ReadObjectFromPersistentManager(instanceID);
}

Object* PreallocateObjectFromPersistentManager(int instanceID, bool threaded)
{
    // The unthreaded path may load the object fully; the threaded one leaves the whole search to
    // the callback.
    if (!threaded)
        return InstanceIDToObject(instanceID);
    if (gPersistentCallbacks == nullptr || gPersistentCallbacks->preallocateObjectThreaded == nullptr)
        return nullptr;
    return gPersistentCallbacks->preallocateObjectThreaded(instanceID);
}

Object* InstanceIDToObjectPartiallyLoadedThreadSafe(int instanceID, bool threaded)
{
    if (!threaded)
        return InstanceIDToObject(instanceID);
    // Unlike the unthreaded path this starts no load itself: it looks for a registered object,
    // then for one the callback knows as partially loaded.
    Object* object = Object::IDToPointerThreadSafe(instanceID);
    if (object != nullptr)
        return object;
    if (gPersistentCallbacks == nullptr || gPersistentCallbacks->getPartiallyLoadedObject == nullptr)
        return nullptr;
    return gPersistentCallbacks->getPartiallyLoadedObject(instanceID);
}

bool IsObjectAvailable(int instanceID)
{
    // Covers run-time objects, which exist only in the map. The lookup takes no lock, so this
    // belongs to the main thread.
    if (Object::IDToPointer(instanceID) != nullptr)
        return true;
    if (instanceID == 0 || gPersistentCallbacks == nullptr || gPersistentCallbacks->isObjectAvailable == nullptr)
        return false;
    return gPersistentCallbacks->isObjectAvailable(instanceID);
}

void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& out)
{
    // Without the callback the output keeps what the caller put in it, whereas the reverse
    // conversion below sets the id to 0.
    if (gPersistentCallbacks != nullptr && gPersistentCallbacks->instanceIDToLocalSerializedObjectIdentifier != nullptr)
        gPersistentCallbacks->instanceIDToLocalSerializedObjectIdentifier(instanceID, out);
}

void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& id, int& instanceID)
{
    if (gPersistentCallbacks != nullptr && gPersistentCallbacks->localSerializedObjectIdentifierToInstanceID != nullptr)
        gPersistentCallbacks->localSerializedObjectIdentifierToInstanceID(id, instanceID);
    else
        instanceID = 0;
}

void CheckInstanceIDsLoaded(int* instanceIDs, int count)
{
    if (instanceIDs == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        // With only 6 loaded, {4, 6, 8} becomes {4, 0, 8}: positions are kept, so the caller must
        // skip zeros.
        if (Object::IDToPointer(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    }
}

// --- checked references ----------------------------------------------------------------------

Object* CheckObjectClassForReference(Object* object, int expectedClassID, int referencedID)
{
    // Null passes silently because an empty reference is not an error. The test accepts subclasses
    // and reads the cached class id, so that must be set before an object is checked.
    if (object == nullptr || expectedClassID == CLASS_Object || object->IsDerivedFrom(expectedClassID))
        return object;
    // Once per (text, object): a broken reference is usually dereferenced every frame.
    std::string message = Format("A reference to instance id %d expects a %s but the object is a %s; it is treated as null.",
                                 referencedID, Object::ClassIDToString(expectedClassID), object->GetClassName());
    LogRepeatingStringWithFlags(message.c_str(), kLogModeError, object->GetInstanceID());
    return nullptr;
}

Object* InstanceIDToObjectChecked(int instanceID, int expectedClassID)
{
    return CheckObjectClassForReference(InstanceIDToObject(instanceID), expectedClassID, instanceID);
}
