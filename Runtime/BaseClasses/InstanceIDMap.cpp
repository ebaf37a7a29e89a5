// The instance-id map, the run-time id counter and object production.

#include <algorithm>
#include <atomic>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Run-time ids are the counter minus 2, so the first is -12.
constexpr int kInitialLowestInstanceID = -10;
// After the global managers: ids continue from -10002 downwards.
constexpr int kLowestInstanceIDAfterManagers = -10000;
// Sized at creation so that loading a scene does not rehash.
constexpr size_t kExpectedObjectCount = 131072;

// Atomic rather than relying on every caller holding the lock: the no-lock creation paths
// (Produce in mode 2, AllocateNextLowestInstanceID) have callers on more than one thread.
std::atomic<int> gLowestInstanceID{kInitialLowestInstanceID};
}

Mutex gCreateObjectMutex;
InstanceIdToObjectPtrHashMap* Object::ms_IDToPointer = nullptr;

void LockObjectCreation()
{
    gCreateObjectMutex.Lock();
}

void UnlockObjectCreation()
{
    gCreateObjectMutex.Unlock();
}

int AllocateNextLowestInstanceID()
{
    return gLowestInstanceID.fetch_sub(2, std::memory_order_relaxed) - 2;
}

int Object::GetLowestInstanceID()
{
    return gLowestInstanceID.load(std::memory_order_relaxed);
}

void Object::ResetLowestInstanceIDForTests()
{
    gLowestInstanceID.store(kInitialLowestInstanceID, std::memory_order_relaxed);
}

void Object::DoneLoadingManagers()
{
    int current = gLowestInstanceID.load(std::memory_order_relaxed);
    // Only when the counter is still above the managers' range (-9999 or above).
    while (current > kLowestInstanceIDAfterManagers)
    {
        if (gLowestInstanceID.compare_exchange_weak(current, kLowestInstanceIDAfterManagers, std::memory_order_relaxed))
            break;
    }
}

void Object::StaticInitialize()
{
    if (ms_IDToPointer != nullptr)
        return;
    ms_IDToPointer = DERUD_NEW(InstanceIdToObjectPtrHashMap, kMemBaseObject)(kExpectedObjectCount);
    ms_IDToPointer->set_empty_key(-1);
    ms_IDToPointer->set_deleted_key(-2);
}

void Object::StaticDestroy()
{
    DERUD_DELETE(ms_IDToPointer, kMemBaseObject);
    ms_IDToPointer = nullptr;
}

void Object::CalculateCachedClassID(Object* object)
{
    object->m_CachedClassID = (uint32_t)object->GetClassIDVirtualInternal() & ((1u << kCachedClassIDBits) - 1u);
}

bool Object::InsertObjectInMap(Object* object)
{
    if (ms_IDToPointer == nullptr)
    {
        ErrorString("Objects can only be registered after Object::StaticInitialize");
        return false;
    }
    int instanceID = object->GetInstanceID();
    // One probe: the insertion finds an existing entry itself (and grows the table when due).
    const std::pair<InstanceIdToObjectPtrHashMap::iterator, bool> inserted = ms_IDToPointer->insert(std::make_pair(instanceID, object));
    if (inserted.second || inserted.first->second == object)
        return true;
    // Two live objects under one id would make every lookup of it ambiguous; the first keeps
    // the id, the newcomer stays out of the map.
    std::string message = Format("Instance id %d is already used by an object of class %s; the new %s object is not registered.",
                                 instanceID, inserted.first->second->GetClassName(), object->GetClassName());
    ErrorStringObject(message, instanceID);
    return false;
}

Object* Object::AllocateAndAssignInstanceID(Object* object)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    object->m_InstanceID = AllocateNextLowestInstanceID();
    CalculateCachedClassID(object);
    InsertObjectInMap(object);
    return object;
}

bool Object::RegisterInstanceID(Object* object)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    return RegisterInstanceIDNoLock(object);
}

bool Object::RegisterInstanceIDNoLock(Object* object)
{
    CalculateCachedClassID(object);
    return InsertObjectInMap(object);
}

Object* Object::Produce(int classID, int instanceID, MemLabelIdentifier label, ObjectCreationMode mode)
{
    RTTI* rtti = ClassIDToRTTI(classID);
    if (rtti == nullptr || rtti->factory == nullptr)
        return nullptr;
    Object* object = rtti->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID == 0)
    {
        if (mode == kObjectCreateAndRegisterNoLock)
        {
            object->m_InstanceID = AllocateNextLowestInstanceID();
            CalculateCachedClassID(object);
            InsertObjectInMap(object);
        }
        else
        {
            AllocateAndAssignInstanceID(object);
        }
        return object;
    }

    object->m_InstanceID = instanceID;
    CalculateCachedClassID(object);
    bool registered = true;
    if (mode == kObjectCreateAndRegister)
    {
        Mutex::AutoLock lock(gCreateObjectMutex);
        registered = InsertObjectInMap(object);
    }
    else if (mode == kObjectCreateAndRegisterNoLock)
    {
        registered = InsertObjectInMap(object);
    }
    if (!registered)
    {
        // Refused duplicate: the object never became visible, so it is freed without the
        // destruction steps (which would touch the other object's id).
        object->m_InstanceID = 0;
        delete_object_internal_step2(object);
        return nullptr;
    }
    return object;
}

Object* Object::IDToPointer(int instanceID)
{
    if (ms_IDToPointer == nullptr)
        return nullptr;
    InstanceIdToObjectPtrHashMap::const_iterator found = ms_IDToPointer->find(instanceID);
    return found != ms_IDToPointer->end() ? found->second : nullptr;
}

Object* Object::IDToPointerThreadSafe(int instanceID)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    return IDToPointer(instanceID);
}

int Object::GetLoadedObjectCount()
{
    return ms_IDToPointer != nullptr ? (int)ms_IDToPointer->size() : 0;
}

namespace
{
// How many objects a walk fetches before it tests them: enough for their memory accesses to
// overlap.
constexpr int kObjectsFetchedTogether = 16;

template<class Append>
void VisitObjectsOfType(int classID, Append append)
{
    const InstanceIdToObjectPtrHashMap* map = Object::ms_IDToPointer;
    if (map == nullptr)
        return;
    // The entries lie in hash order, so the objects they name are scattered through memory, and
    // reading each one's class id when its entry came up waited for memory once per object (most
    // of a walk's time). The objects of the next entries are fetched together, then tested in
    // the same order.
    const InstanceIdToObjectPtrHashMap::const_iterator end = map->end();
    InstanceIdToObjectPtrHashMap::const_iterator it = map->begin();
    while (it != end)
    {
        Object* fetched[kObjectsFetchedTogether];
        int count = 0;
        for (; it != end && count < kObjectsFetchedTogether; ++it)
        {
            fetched[count] = it->second;
            __builtin_prefetch(fetched[count]);
            ++count;
        }
        for (int i = 0; i < count; ++i)
        {
            Object* object = fetched[i];
            if (object != nullptr && Object::IsDerivedFromClassID(object->GetClassID(), classID))
                append(object);
        }
    }
}

bool CompareInstanceID(const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); }
}

void Object::FindObjectsOfType(int classID, dynamic_array<Object*>& out, bool sorted)
{
    size_t first = out.size();
    VisitObjectsOfType(classID, [&out](Object* object) { out.push_back(object); });
    if (sorted)
        std::sort(out.begin() + first, out.end(), CompareInstanceID);
}

void Object::FindInstanceIDsOfType(int classID, dynamic_array<int>& out, bool sorted)
{
    size_t first = out.size();
    VisitObjectsOfType(classID, [&out](Object* object) { out.push_back(object->GetInstanceID()); });
    if (sorted)
        std::sort(out.begin() + first, out.end());
}
