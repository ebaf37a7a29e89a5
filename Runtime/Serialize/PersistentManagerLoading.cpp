// The persistent manager's loading half: reading objects into the activation queue (any thread,
// under the main lock) and integrating them into the instance-id map (main thread).
//
// Entries of the activation queue are reached by id every time, never kept by pointer: reading
// one object may preallocate others, and an insertion may move every entry of the hash map.

#include <algorithm>
#include <functional>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PersistentManagerLocks.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Frees an object that never entered the instance-id map (nothing can know it).
void FreeUnregisteredObject(Object* object)
{
    object->SetInstanceID(0);
    delete_object_internal_step2(object);
}

// File objects' instance ids are even: the remapper hands them out two apart.
constexpr int kInstanceIDStep = 2;

// A scene's ids: one preallocated range, each object's id its local identifier's place in it.
// False, with the error given, when the identifiers do not fit the range of instance ids.
bool AssignSceneInstanceIDs(Remapper& remapper, const std::string& path, int index, const int64_t* localIdentifiers,
                            int* instanceIDs, int count)
{
    int first = 0;
    if (!remapper.PreallocateIDs(localIdentifiers, (size_t)count, index, first))
    {
        ErrorString(Format("The serialized file '%s' cannot be loaded as a scene: its local identifiers do not fit "
                           "the range of instance ids.",
                           path.c_str()));
        return false;
    }
    for (int i = 0; i < count; ++i)
        instanceIDs[i] = first + kInstanceIDStep * (int)localIdentifiers[i];
    return true;
}
}

// --- the activation queue ----------------------------------------------------------------------

Object* PersistentManager::ProduceObjectInternal(SerializedFile& file, const SerializedObjectIdentifier& identifier,
                                                 int instanceID)
{
    int classID = 0;
    LocalSerializedObjectIdentifier scriptReference;
    MemLabelIdentifier label = kMemBaseObject;
    if (!file.GetProduceData(identifier.localIdentifierInFile, classID, scriptReference, label))
        return nullptr;
    Object* object = Object::Produce(classID, instanceID, label, kObjectCreateFromLoadingThread);
    if (object == nullptr)
    {
        ErrorString(Format("Could not produce class with ID %d.\nThis could be caused by a class being stripped from the "
                           "build even though it is needed. Try disabling 'Strip Engine Code' in Player Settings.",
                           classID));
        return nullptr;
    }
    // A script component's script object is not made here: its transfer reads "m_Script" and
    // builds the instance from that script's class before it reads the script's own fields.
    return object;
}

Object* PersistentManager::CreateThreadActivationQueueEntry(SerializedFile& file, const SerializedObjectIdentifier& identifier,
                                                           int instanceID, bool loadStarted)
{
    IntegrationLock lock(*this);
    ActivationQueue::iterator found = m_ThreadedObjectActivationQueue.find(instanceID);
    if (found != m_ThreadedObjectActivationQueue.end())
    {
        if (loadStarted)
            found->second.loadStarted = true;
        return found->second.object;
    }
    Object* object = ProduceObjectInternal(file, identifier, instanceID);
    if (object == nullptr)
        return nullptr;
    ThreadedAwakeData data;
    data.instanceID = instanceID;
    data.oldType = nullptr;
    data.object = object;
    data.checkConsistency = false;
    data.completed = false;
    data.loadStarted = loadStarted;
    m_ThreadedObjectActivationQueue.insert(std::make_pair(instanceID, data));
    return object;
}

void PersistentManager::PostReadActivationQueue(int instanceID, const TypeTree* oldType, bool didReadTypeTree)
{
    IntegrationLock lock(*this);
    ActivationQueue::iterator found = m_ThreadedObjectActivationQueue.find(instanceID);
    if (found == m_ThreadedObjectActivationQueue.end())
        return;
    found->second.object->AwakeFromLoadThreaded();
    found->second.oldType = oldType;
    found->second.checkConsistency = didReadTypeTree;
    found->second.completed = true;
}

void PersistentManager::ReadAndActivateObjectThreaded(Object& object, SerializedFile& file,
                                                      const SerializedObjectIdentifier& identifier, bool isPersistent)
{
    const int previous = m_ActiveNameSpace;
    m_ActiveNameSpace = identifier.serializedFileIndex;
    const TypeTree* oldType = nullptr;
    bool didReadTypeTree = false;
    file.ReadObject(identifier.localIdentifierInFile, kObjectCreateFromLoadingThread, isPersistent, &oldType,
                    &didReadTypeTree, object);
    m_ActiveNameSpace = previous;
    PostReadActivationQueue(object.GetInstanceID(), oldType, didReadTypeTree);
}

Object* PersistentManager::GetPartiallyLoadedObject(int instanceID)
{
    IntegrationLock lock(*this);
    ActivationQueue::iterator found = m_ThreadedObjectActivationQueue.find(instanceID);
    if (found == m_ThreadedObjectActivationQueue.end() || !found->second.completed)
        return nullptr;
    return found->second.object;
}

Object* PersistentManager::GetFromActivationQueue(int instanceID)
{
    IntegrationLock lock(*this);
    ActivationQueue::iterator found = m_ThreadedObjectActivationQueue.find(instanceID);
    return found != m_ThreadedObjectActivationQueue.end() ? found->second.object : nullptr;
}

void PersistentManager::ExtractTimeSliceAwakeFromLoadQueue(dynamic_array<int>& instanceIDs)
{
    // An entry still being read or preallocated and not read yet is not the caller's to take.
    IntegrationLock lock(*this);
    for (ActivationQueue::const_iterator i = m_ThreadedObjectActivationQueue.begin(); i != m_ThreadedObjectActivationQueue.end(); ++i)
    {
        if (i->second.completed)
            instanceIDs.push_back(i->first);
    }
}

size_t PersistentManager::GetActivationQueueSize()
{
    IntegrationLock lock(*this);
    return m_ThreadedObjectActivationQueue.size();
}

void PersistentManager::CheckInstanceIDsLoaded(int* instanceIDs, int count)
{
    if (instanceIDs == nullptr || count <= 0)
        return;
    {
        IntegrationLock lock(*this);
        dynamic_array<int> queued(kMemTempAlloc);
        queued.reserve(m_ThreadedObjectActivationQueue.size());
        for (ActivationQueue::const_iterator i = m_ThreadedObjectActivationQueue.begin(); i != m_ThreadedObjectActivationQueue.end(); ++i)
            queued.push_back(i->first);
        std::sort(queued.begin(), queued.end());
        for (int i = 0; i < count; ++i)
        {
            if (std::binary_search(queued.begin(), queued.end(), instanceIDs[i]))
                instanceIDs[i] = 0;
        }
    }
    LockObjectCreation();
    ::CheckInstanceIDsLoaded(instanceIDs, count);
    UnlockObjectCreation();
}

// --- reading -----------------------------------------------------------------------------------

Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    MainLock lock(*this);
    {
        IntegrationLock integration(*this);
        ActivationQueue::iterator found = m_ThreadedObjectActivationQueue.find(instanceID);
        if (found != m_ThreadedObjectActivationQueue.end() && found->second.loadStarted)
            return found->second.object;
    }
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier) || !IsFileObjectAvailableInternal(identifier))
        return nullptr;
    SerializedFile& file = *m_Streams[identifier.serializedFileIndex].stream;
    Object* object = CreateThreadActivationQueueEntry(file, identifier, instanceID, true);
    if (object == nullptr)
        return nullptr;
    ReadAndActivateObjectThreaded(*object, file, identifier, true);
    return object;
}

Object* PersistentManager::PreallocateObjectThreaded(int instanceID)
{
    // The main lock first (when the thread does not hold it already, as the reading thread
    // does): taking it inside the integration lock would reverse the lock order.
    persistent_manager_locks::MainLockUnlessHeld lock(*this);
    IntegrationLock integration(*this);
    {
        Mutex::AutoLock creation(gCreateObjectMutex);
        if (Object* live = Object::IDToPointer(instanceID))
            return live;
    }
    ActivationQueue::iterator found = m_ThreadedObjectActivationQueue.find(instanceID);
    if (found != m_ThreadedObjectActivationQueue.end())
        return found->second.object;

    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier) || !IsFileObjectAvailableInternal(identifier))
        return nullptr;
    return CreateThreadActivationQueueEntry(*m_Streams[identifier.serializedFileIndex].stream, identifier, instanceID, false);
}

int PersistentManager::GetPreallocatedObjectScriptInstanceID(int instanceID)
{
    MainLock lock(*this);
    {
        IntegrationLock integration(*this);
        ActivationQueue::iterator found = m_ThreadedObjectActivationQueue.find(instanceID);
        if (found == m_ThreadedObjectActivationQueue.end() || found->second.loadStarted)
            return 0;
    }
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier) || !IsFileObjectAvailableInternal(identifier))
        return 0;
    int classID = 0;
    LocalSerializedObjectIdentifier scriptReference;
    MemLabelIdentifier label = kMemBaseObject;
    if (!m_Streams[identifier.serializedFileIndex].stream->GetProduceData(identifier.localIdentifierInFile, classID,
                                                                         scriptReference, label) ||
        scriptReference.localSerializedFileIndex < 0)
        return 0;
    return LocalToInstanceIDForFile(identifier.serializedFileIndex, scriptReference);
}

void PersistentManager::LoadRemainingPreallocatedObjectsInternal()
{
    MainLock lock(*this);
    dynamic_array<int> pending(kMemTempAlloc);
    for (;;)
    {
        // No capacity up front: after a single object's read there is nearly always nothing
        // preallocated left, and this runs once per such read.
        pending.clear_keep_memory();
        {
            IntegrationLock integration(*this);
            for (ActivationQueue::const_iterator i = m_ThreadedObjectActivationQueue.begin(); i != m_ThreadedObjectActivationQueue.end(); ++i)
            {
                if (!i->second.loadStarted)
                    pending.push_back(i->first);
            }
        }
        if (pending.empty())
            return;
        for (int instanceID : pending)
        {
            ReadObjectThreaded(instanceID);

            // An entry that could not be read (its object left its file since it was
            // preallocated) would be collected again forever. References may already point at
            // it, so it is kept, at its defaults, and integrated like the others.
            IntegrationLock integration(*this);
            ActivationQueue::iterator found = m_ThreadedObjectActivationQueue.find(instanceID);
            if (found != m_ThreadedObjectActivationQueue.end() && !found->second.loadStarted)
            {
                found->second.object->Reset();
                found->second.loadStarted = true;
                found->second.completed = true;
            }
        }
    }
}

Object* PersistentManager::ReadObject(int instanceID, AwakeFromLoadMode /*mode*/)
{
    // Read already (by the loading thread, or preallocated and read): integrate it alone. It is
    // entered into the map before it leaves the queue, so no reader ever finds it in neither.
    // Only the main thread integrates. The loading thread gets here when a reference it reads
    // names an object of its own batch (a damaged file can make any reference do so): it gets
    // the object as read and leaves it to the batch, whose awakening still holds it; taken out
    // here, it would be awakened on the wrong thread, linked into the wrong scene and freed twice.
    Object* integrated = nullptr;
    {
        IntegrationLock integration(*this);
        ActivationQueue::iterator found = m_ThreadedObjectActivationQueue.find(instanceID);
        if (found != m_ThreadedObjectActivationQueue.end() && found->second.completed && !Thread::CurrentThreadIsMainThread())
            return found->second.object;
        if (found != m_ThreadedObjectActivationQueue.end() && found->second.completed)
        {
            integrated = found->second.object;
            const bool registered = Object::RegisterInstanceID(integrated);
            m_ThreadedObjectActivationQueue.erase(found);
            if (!registered)
            {
                FreeUnregisteredObject(integrated);
                return Object::IDToPointer(instanceID);
            }
        }
    }
    if (integrated != nullptr)
    {
        AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(*integrated, kPersistentManagerAwakeFromLoadMode);
        return integrated;
    }

    MainLock lock(*this);
    if (m_ActiveNameSpace != -1)
    {
        ErrorString("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors "
                    "of C# classes may not load objects either eg. EditorGUIUtility.TextContent should be moved to "
                    "OnEnable. See stacktrace.)");
        return nullptr;
    }
    Object* object = ReadObjectThreaded(instanceID);
    if (object == nullptr)
        return nullptr;
    LoadAndIntegrateAllPreallocatedObjects();
    // The integration's consistency pass may have refused what was read (a game object without a
    // transform): it left the id map and its file and went to the deletion thread, which may have
    // freed it already. Only the map says whether the object lives.
    return Thread::CurrentThreadIsMainThread() ? Object::IDToPointer(instanceID) : Object::IDToPointerThreadSafe(instanceID);
}

void PersistentManager::LoadAndIntegrateAllPreallocatedObjects()
{
    MainLock lock(*this);
    for (;;)
    {
        {
            IntegrationLock integration(*this);
            if (m_ThreadedObjectActivationQueue.empty())
                return;
        }
        LoadRemainingPreallocatedObjectsInternal();
        IntegrateAllThreadedObjects();
    }
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    // The batch may come from several files: the consistency pass asks for the file of each
    // object it reports.
    queue.SetFileNameLookup(
        [](int instanceID, void* manager) { return static_cast<PersistentManager*>(manager)->GetPathNameOfObject(instanceID); }, this);
    {
        // Out of the queue and into the map in one hold: a load on another thread never finds
        // one of them in neither.
        IntegrationLock integration(*this);
        ExtractAwakeFromLoadQueue(queue);
        queue.RegisterObjectInstanceIDs();
    }
    queue.PersistentManagerAwakeFromLoad();
}

bool PersistentManager::TryExtractAndRegisterQueuedObject(int instanceID, AwakeFromLoadQueue& queue)
{
    if (!TryLockIntegration())
        return false;
    ExtractAwakeFromLoadQueue(&instanceID, 1, queue);
    queue.RegisterObjectInstanceIDs();
    UnlockIntegration();
    return true;
}

void PersistentManager::ExtractAwakeFromLoadQueue(AwakeFromLoadQueue& queue)
{
    // Only completed entries move: the loading thread may be filling another one right now (it
    // holds the main lock, not this one, while it reads), and a preallocated entry is still to
    // be read by it.
    IntegrationLock integration(*this);
    queue.Reserve(m_ThreadedObjectActivationQueue.size());
    size_t completed = 0;
    for (ActivationQueue::const_iterator i = m_ThreadedObjectActivationQueue.begin(); i != m_ThreadedObjectActivationQueue.end(); ++i)
    {
        if (!i->second.completed)
            continue;
        queue.Add(*i->second.object, i->second.oldType, i->second.checkConsistency);
        ++completed;
    }
    if (completed == m_ThreadedObjectActivationQueue.size())
    {
        m_ThreadedObjectActivationQueue.clear();
        return;
    }
    // Some entries stay (still being read, or preallocated and not read yet): take out only the
    // completed ones, in a second pass, so the common case (all of them) needs no list of ids.
    dynamic_array<int> moved(kMemTempAlloc);
    moved.reserve(completed);
    for (ActivationQueue::const_iterator i = m_ThreadedObjectActivationQueue.begin(); i != m_ThreadedObjectActivationQueue.end(); ++i)
    {
        if (i->second.completed)
            moved.push_back(i->first);
    }
    for (int instanceID : moved)
        m_ThreadedObjectActivationQueue.erase(instanceID);
}

void PersistentManager::ExtractAwakeFromLoadQueue(const int* instanceIDs, int count, AwakeFromLoadQueue& queue)
{
    IntegrationLock integration(*this);
    queue.Reserve((size_t)std::max(count, 0));
    for (int i = 0; i < count; ++i)
    {
        ActivationQueue::iterator found = m_ThreadedObjectActivationQueue.find(instanceIDs[i]);
        if (found == m_ThreadedObjectActivationQueue.end() || !found->second.completed)
            continue;
        queue.Add(*found->second.object, found->second.oldType, found->second.checkConsistency);
        m_ThreadedObjectActivationQueue.erase(found);
    }
}

// --- bulk loads --------------------------------------------------------------------------------

void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress)
{
    if (instanceIDs == nullptr || count <= 0)
        return;
    MainLock lock(*this);
    dynamic_array<int> ids(kMemTempAlloc);
    ids.assign(instanceIDs, instanceIDs + count);
    CheckInstanceIDsLoaded(ids.data(), count);

    for (int i = 0; i < count; ++i)
    {
        progress.ItemProcessed();
        const int instanceID = ids[i];
        SerializedObjectIdentifier identifier;
        if (instanceID == 0 || !m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier) ||
            !IsFileObjectAvailableInternal(identifier))
            continue;
        SerializedFile& file = *m_Streams[identifier.serializedFileIndex].stream;
        Object* object = CreateThreadActivationQueueEntry(file, identifier, instanceID, true);
        if (object == nullptr)
            continue;
        ReadAndActivateObjectThreaded(*object, file, identifier, true);
        progress.InvokeCallbacks(object);
    }
    LoadRemainingPreallocatedObjectsInternal();
}

bool PersistentManager::LoadFileCompletelyThreaded(const std::string& path, const int64_t* localIdentifiers, int* instanceIDs,
                                                   int count, bool sceneMode, LoadProgress& progress)
{
    MainLock lock(*this);
    const int index = InsertPathNameFromEngine(path, true);
    if (index < 0)
        return true;
    StreamNameSpace* nameSpace = GetOpenStreamNameSpaceInternal(index);
    if (nameSpace == nullptr)
        return true;
    // The file itself stays put while the stream array grows (it is open and nobody else can
    // close it while the main lock is held).
    SerializedFile* file = nameSpace->stream;

    dynamic_array<int64_t> allLocalIdentifiers(kMemTempAlloc);
    dynamic_array<int> allInstanceIDs(kMemTempAlloc);
    if (count == -1)
    {
        GetAllFileIDs(path, allLocalIdentifiers);
        allInstanceIDs.resize_initialized(allLocalIdentifiers.size(), 0);
        progress.totalItems += (float)allLocalIdentifiers.size();
        localIdentifiers = allLocalIdentifiers.data();
        instanceIDs = allInstanceIDs.data();
        count = (int)allLocalIdentifiers.size();
    }
    if (count < 0 || (count > 0 && (localIdentifiers == nullptr || instanceIDs == nullptr)))
        return true;

    if (sceneMode && !AssignSceneInstanceIDs(m_Remapper, path, index, localIdentifiers, instanceIDs, count))
        return true;
    // The load's own ids, for its objects' references into their file (kept before the check
    // below zeroes those of objects loaded already: a reference to one is still resolved).
    dynamic_array<int> loadingInstanceIDs(kMemTempAlloc);
    LoadingFileIDs loadingFileIDs;
    if (!sceneMode)
    {
        m_Remapper.GetOrGenerateMemoryIDs(index, localIdentifiers, (size_t)count, instanceIDs);
        if (std::adjacent_find(localIdentifiers, localIdentifiers + count, std::greater_equal<int64_t>()) ==
            localIdentifiers + count)
        {
            loadingInstanceIDs.assign(instanceIDs, instanceIDs + count);
            loadingFileIDs.serializedFileIndex = index;
            loadingFileIDs.localIdentifiers = localIdentifiers;
            loadingFileIDs.instanceIDs = loadingInstanceIDs.data();
            loadingFileIDs.count = (size_t)count;
        }
        CheckInstanceIDsLoaded(instanceIDs, count);
    }
    // Scene ids come straight from the preallocated range and need no table. Emptied on every
    // way out; a load inside this one (or a forgotten id) empties it early, which only sends the
    // lookups back to the remapper.
    struct ClearOnExit
    {
        LoadingFileIDs& ids;
        ~ClearOnExit() { ids = LoadingFileIDs(); }
    } clearOnExit{m_LoadingFileIDs};
    m_LoadingFileIDs = loadingFileIDs;

    {
        // Every object of the file passes through the queue: size it once.
        IntegrationLock integration(*this);
        m_ThreadedObjectActivationQueue.resize(m_ThreadedObjectActivationQueue.size() + (size_t)count);
    }
    m_ActiveNameSpace = index;
    for (int i = 0; i < count; ++i)
    {
        progress.ItemProcessed();
        const int instanceID = instanceIDs[i];
        if (instanceID == 0)
            continue;
        SerializedObjectIdentifier identifier;
        identifier.serializedFileIndex = index;
        identifier.localIdentifierInFile = localIdentifiers[i];
        Object* object = CreateThreadActivationQueueEntry(*file, identifier, instanceID, true);
        if (object == nullptr)
            continue;
        const TypeTree* oldType = nullptr;
        bool didReadTypeTree = false;
        file->ReadObject(identifier.localIdentifierInFile, kObjectCreateFromLoadingThread, !sceneMode, &oldType,
                         &didReadTypeTree, *object);
        PostReadActivationQueue(instanceID, oldType, didReadTypeTree);
        progress.InvokeCallbacks(object);
    }
    m_ActiveNameSpace = -1;

    LoadRemainingPreallocatedObjectsInternal();
    if (sceneMode)
        m_Remapper.ClearPreallocateIDs();
    return false;
}

bool PersistentManager::LoadFileCompletely(const std::string& path)
{
    LoadProgress progress;
    const bool failed = LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, progress);
    IntegrateAllThreadedObjects();
    return failed;
}

bool PersistentManager::ReloadFromDisk(Object& object)
{
    MainLock lock(*this);
    const int instanceID = object.GetInstanceID();
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
    {
        ErrorStringObject("Trying to reload asset from disk that is not stored on disk", instanceID);
        return false;
    }
    if (!IsFileObjectAvailableInternal(identifier))
    {
        ErrorStringObject("Trying to reload asset but can't find object on disk", instanceID);
        return false;
    }
    SerializedFile& file = *m_Streams[identifier.serializedFileIndex].stream;
    const int previous = m_ActiveNameSpace;
    m_ActiveNameSpace = identifier.serializedFileIndex;
    const TypeTree* oldType = nullptr;
    bool didReadTypeTree = false;
    file.ReadObject(identifier.localIdentifierInFile, kObjectCreateFromLoadingThread, true, &oldType, &didReadTypeTree, object);
    object.AwakeFromLoadThreaded();
    m_ActiveNameSpace = previous;
    AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(object, kPersistentManagerAwakeFromLoadMode);
    LoadAndIntegrateAllPreallocatedObjects();
    return true;
}
