// The persistent manager's identifiers, streams and unloading. Loading is in
// PersistentManagerLoading.cpp.

#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <atomic>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/PersistentManagerLocks.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Set by the constructor and cleared by the destructor. The callbacks below are plain functions
// with no user argument, so they reach the manager through this pointer; each tests it and,
// without a manager, returns null, false or 0, or does nothing.
PersistentManager* gPersistentManager = nullptr;

// The built-in resource files load with foreign engine versions and hide their objects.
bool IsBuiltinResourcesPath(const std::string& path)
{
    return StrICmp(path, "library/derud default resources") == 0 || StrICmp(path, "library/derud editor resources") == 0;
}

// --- the object model's seam ---------------------------------------------------------------

Object* CallbackReadObject(int instanceID)
{
    return gPersistentManager != nullptr ? gPersistentManager->ReadObject(instanceID) : nullptr;
}

Object* CallbackPreallocateObjectThreaded(int instanceID)
{
    return gPersistentManager != nullptr ? gPersistentManager->PreallocateObjectThreaded(instanceID) : nullptr;
}

Object* CallbackGetPartiallyLoadedObject(int instanceID)
{
    return gPersistentManager != nullptr ? gPersistentManager->GetPartiallyLoadedObject(instanceID) : nullptr;
}

bool CallbackIsObjectAvailable(int instanceID)
{
    return gPersistentManager != nullptr && gPersistentManager->IsObjectAvailable(instanceID);
}

void CallbackMakeObjectUnpersistent(int instanceID, int destroyFromFile)
{
    if (gPersistentManager != nullptr)
        gPersistentManager->MakeObjectUnpersistent(instanceID, destroyFromFile != 0 ? kDestroyFromFile : kDontDestroyFromFile);
}

void CallbackInstanceIDToLocal(int instanceID, LocalSerializedObjectIdentifier& out)
{
    if (gPersistentManager == nullptr)
    {
        out = LocalSerializedObjectIdentifier();
        return;
    }
    // The conversion takes no lock itself. A transfer can get here with the main lock already held
    // by its thread or without it, and this guard serves both cases.
    persistent_manager_locks::MainLockUnlessHeld lock(*gPersistentManager);
    gPersistentManager->InstanceIDToLocalSerializedObjectIdentifierInternal(instanceID, out);
}

void CallbackLocalToInstanceID(const LocalSerializedObjectIdentifier& local, int& instanceID)
{
    if (gPersistentManager == nullptr)
    {
        // Without a manager a file-local reference reads as null.
        instanceID = 0;
        return;
    }
    persistent_manager_locks::MainLockUnlessHeld lock(*gPersistentManager);
    gPersistentManager->LocalSerializedObjectIdentifierToInstanceIDInternal(local, instanceID);
}
}

// --- LoadProgress ------------------------------------------------------------------------------

LoadProgress::LoadProgress() : LoadProgress(nullptr, 1.0f, 0.0f) {}

LoadProgress::LoadProgress(float* progress, float progressScale, float total)
    : progressPointer(progress), scale(progressScale), totalItems(total), currentItem(0.0f), callbacks(kMemSerialization)
{
}

void LoadProgress::ItemProcessed()
{
    // Clamped, so processing more items than were announced cannot push the progress past its
    // scale. With a total of 0 the count stays 0.
    currentItem = std::min(currentItem + 1.0f, totalItems);
    PublishProgress();
}

void LoadProgress::PublishProgress()
{
    // With scale 0.5 and 4 items, the first item publishes 1 * 0.5 / 4 = 0.125 and the last one
    // 0.5. A total of 0 publishes 1.0 whatever the scale, which also avoids dividing by zero. The
    // store is atomic so that another thread can poll the value, but being relaxed it orders no
    // other memory.
    if (progressPointer != nullptr)
        std::atomic_ref<float>(*progressPointer).store(totalItems != 0.0f ? currentItem * scale / totalItems : 1.0f,
                                                       std::memory_order_relaxed);
}

void LoadProgress::InvokeCallbacks(Object* object)
{
    // Runs the callbacks in the order they were added. A callback must not add another one,
    // because growing the array could move it during the walk.
    for (const CallbackData& data : callbacks)
        data.callback(object, data.userData);
}

void LoadProgress::AddCallback(Callback* callback, void* userData)
{
    callbacks.push_back(CallbackData{callback, userData});
}

// --- construction --------------------------------------------------------------------------

bool PersistentManager::CompareStringInsensitive::operator()(const std::string& a, const std::string& b) const
{
    // Paths that differ only in letter case compare as equal here, so they share one entry in the
    // remap table.
    return StrICmp(a, b) < 0;
}

PersistentManager::PersistentManager(int options, int cacheCount)
    : m_Streams(kMemDynamicArray)
    , m_CacheCount(cacheCount)
    , m_ActiveNameSpace(-1)
    , m_ActiveWriteNameSpace(-1)
    , m_Options(options)
    , m_InsertingFromFile(false)
    , m_Callbacks()
{
    // The queue reserves one key for empty slots and one for erased slots, so neither -1 nor -2
    // may be queued as an instance id.
    m_ThreadedObjectActivationQueue.set_empty_key(-1);
    m_ThreadedObjectActivationQueue.set_deleted_key(-2);
    // Constructing a manager is enough to install it. A manager made later takes over both this
    // pointer and the callbacks, which is why the destructor tests whether they are still its own.
    gPersistentManager = this;
    InstallCallbacks();
}

PersistentManager::~PersistentManager()
{
    {
        // Main lock first and integration lock second, the order LockMain insists on. The derived
        // class and its path table are already gone at this point, so nothing in this body may use
        // the path name virtuals; CleanupStream does not.
        MainLock lock(*this);
        for (int i = 0; i < (int)m_Streams.size(); ++i)
        {
            if (m_Streams[i].stream != nullptr)
                CleanupStream(i, true);
            // CleanupStream has freed the list of an open stream and left null. A stream closed
            // earlier by UnloadStream may still have its list, and that one is freed here.
            DERUD_DELETE(m_Streams[i].destroyedObjects, kMemSerialization);
            m_Streams[i].destroyedObjects = nullptr;
        }

        // Objects still waiting for integration were never visible to anyone.
        IntegrationLock integration(*this);
        for (ActivationQueue::iterator i = m_ThreadedObjectActivationQueue.begin(); i != m_ThreadedObjectActivationQueue.end(); ++i)
        {
            i->second.object->SetInstanceID(0);
            delete_object_internal_step2(i->second.object);
        }
        m_ThreadedObjectActivationQueue.clear();
    }
    // The table is a member of this object, so it must not stay installed after the object dies.
    // One installed by another manager is left alone.
    if (GetPersistentObjectCallbacks() == &m_Callbacks)
        SetPersistentObjectCallbacks(nullptr);
    if (gPersistentManager == this)
        gPersistentManager = nullptr;
}

void PersistentManager::InstallCallbacks()
{
    // The object model is given the address of the member table, not a copy made here, so the
    // table has to be filled before the last line hands it over.
    m_Callbacks.readObject = &CallbackReadObject;
    m_Callbacks.preallocateObjectThreaded = &CallbackPreallocateObjectThreaded;
    m_Callbacks.getPartiallyLoadedObject = &CallbackGetPartiallyLoadedObject;
    m_Callbacks.isObjectAvailable = &CallbackIsObjectAvailable;
    m_Callbacks.makeObjectUnpersistent = &CallbackMakeObjectUnpersistent;
    m_Callbacks.instanceIDToLocalSerializedObjectIdentifier = &CallbackInstanceIDToLocal;
    m_Callbacks.localSerializedObjectIdentifierToInstanceID = &CallbackLocalToInstanceID;
    SetPersistentObjectCallbacks(&m_Callbacks);
}

PersistentManager& GetPersistentManager()
{
    // Dereferenced without a test, so this may be called only while a manager exists.
    // GetPersistentManagerPtr is the form for callers that cannot be sure.
    return *gPersistentManager;
}

PersistentManager* GetPersistentManagerPtr()
{
    return gPersistentManager;
}

void CleanupPersistentManager()
{
    if (gPersistentManager != nullptr)
    {
        // The destructor clears the global while the delete is running, so the delete works
        // through a local copy.
        PersistentManager* manager = gPersistentManager;
        DERUD_DELETE(manager, kMemManager);
        gPersistentManager = nullptr;
    }
    // Runs even when there was no manager to delete.
    CleanupAsyncReadManager();
}

// --- locks -------------------------------------------------------------------------------------

void PersistentManager::Lock()
{
    LockMain();
}

void PersistentManager::Unlock()
{
    UnlockMain();
}

void PersistentManager::LockMain()
{
    // Taking the main lock while holding only the integration lock is the reverse of the order
    // the loading thread uses (main, then integration): the two threads could wait for each
    // other forever.
    AssertMsg(!persistent_manager_locks::HoldsIntegrationWithoutMain(),
              "The persistent manager's main lock was requested while holding its integration lock");
    // The hold is recorded only once the mutex is owned, and UnlockMain drops the record before
    // letting the mutex go. The integration lock follows the same pattern, and the assertion above
    // depends on these records.
    m_Mutex.Lock();
    persistent_manager_locks::EnterMain();
}

void PersistentManager::UnlockMain()
{
    persistent_manager_locks::LeaveMain();
    m_Mutex.Unlock();
}

void PersistentManager::LockIntegration()
{
    m_IntegrationMutex.Lock();
    persistent_manager_locks::EnterIntegration();
}

bool PersistentManager::TryLockIntegration()
{
    // A failed attempt must leave no record, or the thread would count as a holder of a lock it
    // never got.
    if (!m_IntegrationMutex.TryLock())
        return false;
    persistent_manager_locks::EnterIntegration();
    return true;
}

void PersistentManager::UnlockIntegration()
{
    persistent_manager_locks::LeaveIntegration();
    m_IntegrationMutex.Unlock();
}

// --- streams -----------------------------------------------------------------------------------

void PersistentManager::AddStream()
{
    // The stream array and the two index map arrays are parallel: a path id indexes all three, so
    // they must grow together. The flag remembers whether the path became known only because
    // another file named it.
    StreamNameSpace nameSpace;
    nameSpace.referencedOnly = m_InsertingFromFile;
    m_Streams.push_back(nameSpace);
    m_GlobalToLocalNameSpace.emplace_back();
    m_LocalToGlobalNameSpace.emplace_back();
}

int PersistentManager::GetStreamCount()
{
    MainLock lock(*this);
    return (int)m_Streams.size();
}

int PersistentManager::InsertPathNameFromEngine(const std::string& path, bool create)
{
    // A path the engine itself asks for is no longer one that only a file named, so the mark is
    // cleared and OpenStreamInternal skips the confinement test for it. Later mentions in files do
    // not set the mark again, since AddStream runs only for new paths. With create unset, an
    // unknown path gives -1 and changes nothing.
    const int index = InsertPathNameInternal(path, create);
    if (index >= 0 && index < (int)m_Streams.size())
        m_Streams[index].referencedOnly = false;
    return index;
}

StreamNameSpace& PersistentManager::GetStreamNameSpaceInternal(int serializedFileIndex)
{
    // The index is not tested here; GetOpenStreamNameSpaceInternal does that. A stream that failed
    // to open stays null, so the next access tries again.
    if (m_Streams[serializedFileIndex].stream == nullptr)
        OpenStreamInternal(serializedFileIndex);
    // Looked up again: opening may add path ids and so move the array.
    return m_Streams[serializedFileIndex];
}

StreamNameSpace* PersistentManager::GetOpenStreamNameSpaceInternal(int serializedFileIndex)
{
    // The -1 of an unknown path ends here as null, so callers can pass a lookup result straight
    // in. The pointer returned refers into m_Streams and lasts only until another path id is
    // added.
    if (serializedFileIndex < 0 || serializedFileIndex >= (int)m_Streams.size())
        return nullptr;
    StreamNameSpace& nameSpace = GetStreamNameSpaceInternal(serializedFileIndex);
    return nameSpace.stream != nullptr ? &nameSpace : nullptr;
}

bool PersistentManager::OpenStreamInternal(int serializedFileIndex)
{
    // An id that was never handed out has an empty name.
    const std::string path = PathIDToPathNameInternal(serializedFileIndex);
    if (path.empty())
        return false;

    StreamNameSpace& nameSpace = m_Streams[serializedFileIndex];
    // A path that only another file named may have been allowed when that file was parsed and
    // no longer be (an archive unmounted since): checked where it is turned into a file to open.
    if (nameSpace.referencedOnly && !IsExternalPathAllowed(path))
    {
        // Opening is tried again at every access, so the error is reported only while no load
        // error is recorded; setting -1 below silences the repeats.
        if (nameSpace.loadError == 0)
            ErrorString(Format("The serialized file '%s' is not opened: it was named by another file and lies outside "
                               "the data folder and the mounted archives.",
                               path.c_str()));
        nameSpace.loadError = -1;
        return false;
    }

    // The confinement test above judged the name as registered. Remapping comes after it, so a
    // remapped target is not tested again.
    const std::string absolute = RemapToAbsolutePath(path);
    if (!IsFileCreated(absolute))
        return false;

    // A missing file returned before any load error was set, so GetLoadErrorMessageFromPath does
    // not report it as a failed load.
    TransferInstructionFlags options = kNoTransferInstructionFlags;
    if (IsBuiltinResourcesPath(path))
        options |= kIsBuiltinResourcesFile;

    // "resS" (streamed) images are read by their users, never attached here.
    ResourceImageGroup images;
    // The position in this list is the image's index in the group, so the order matters: "resG" is
    // image 0 and "res" is image 1. An image file that does not exist leaves its slot as it was
    // constructed.
    const char* const extensions[2] = {"resG", "res"};
    for (int image = 0; image < 2; ++image)
    {
        const std::string imagePath = AppendPathNameExtension(absolute, extensions[image]);
        if (IsFileCreated(imagePath))
            images.resourceImages[image] = new ResourceImage(imagePath);
    }

    SerializedFile* file = new SerializedFile();
    nameSpace.loadError = file->InitializeRead(absolute, images, kCacheSize, m_CacheCount, options, 0, -1);
    // On failure the only reference is given back and the slot keeps a null stream, so callers see
    // the file as closed while the error code remains for the message.
    if (nameSpace.loadError != 0)
    {
        file->Release();
        return false;
    }
    // The stream has to be in its slot first, because PostLoadStreamNameSpace reads the file from
    // there.
    nameSpace.stream = file;
    PostLoadStreamNameSpace(nameSpace, serializedFileIndex);
    return true;
}

void PersistentManager::PostLoadStreamNameSpace(StreamNameSpace& nameSpace, int serializedFileIndex)
{
    // The maximum keeps ids counted before a reopen: a slot that had reached 50 stays at 50 when
    // the file's own highest is 40.
    nameSpace.highestID = std::max(nameSpace.highestID, nameSpace.stream->GetHighestID());

    // New path ids append to m_Streams and to the index-map vectors, so neither the name space
    // nor a map is held by reference past this point.
    SerializedFile* file = nameSpace.stream;
    // Rebuilt from nothing at each opening, since the file's list of external references may
    // differ from the one seen last time.
    m_GlobalToLocalNameSpace[serializedFileIndex].clear();
    m_LocalToGlobalNameSpace[serializedFileIndex].clear();
    const std::deque<FileIdentifier>& externals = file->GetExternalRefs();
    for (size_t i = 0; i < externals.size(); ++i)
    {
        // The reader refuses files naming paths outside the data folder; this keeps a reference
        // that slipped through (roots changed since) from ever getting a path id.
        if (!IsExternalPathAllowed(externals[i].pathName))
        {
            ErrorString(Format("The serialized file '%s' refers to '%s', which lies outside the data folder and the "
                               "mounted archives; its references to it are null.",
                               file->GetPathName().c_str(), externals[i].pathName.c_str()));
            // The refused entry still uses up its number. With externals A, B and C and B refused,
            // C keeps local index 3, and index 2 has no entry, so references through it resolve to
            // 0.
            continue;
        }
        // AddStream reads this flag during the insertion below and marks a new path as known only
        // through a file. It is reset at once so that paths inserted by the engine are not marked.
        m_InsertingFromFile = true;
        const int global = InsertFileIdentifierInternal(externals[i], true);
        m_InsertingFromFile = false;
        if (global < 0)
            continue;
        // Local index 0 means the file itself, so external number i is stored as i + 1.
        m_GlobalToLocalNameSpace[serializedFileIndex][global] = (int)i + 1;
        m_LocalToGlobalNameSpace[serializedFileIndex][(int)i + 1] = global;
    }
    // Written after the loop so that 0 wins if the file lists itself among its externals. An entry
    // such as local index 2 then still leads back to this file when reading, while writing uses 0.
    m_GlobalToLocalNameSpace[serializedFileIndex][serializedFileIndex] = 0;
    m_LocalToGlobalNameSpace[serializedFileIndex][0] = serializedFileIndex;
}

void PersistentManager::CleanupStream(int serializedFileIndex, bool forgetDestroyedObjects)
{
    // Closes the file but keeps the slot, its path id and the instance id bindings, so a later
    // access can open it again under the same id. The list of destroyed objects goes only on
    // request; if kept, those objects remain hidden after a reopen.
    StreamNameSpace& nameSpace = m_Streams[serializedFileIndex];
    if (forgetDestroyedObjects)
    {
        DERUD_DELETE(nameSpace.destroyedObjects, kMemSerialization);
        nameSpace.destroyedObjects = nullptr;
    }
    if (nameSpace.stream != nullptr)
    {
        nameSpace.stream->Release();
        nameSpace.stream = nullptr;
    }
    nameSpace.loadedFromMemory = false;
    // The maps describe the closed file's externals. PostLoadStreamNameSpace fills them again, and
    // until then only references within the file itself resolve through LocalToInstanceIDForFile.
    m_GlobalToLocalNameSpace[serializedFileIndex].clear();
    m_LocalToGlobalNameSpace[serializedFileIndex].clear();
}

bool PersistentManager::LoadFileStream(const std::string& path, const std::string& fileName,
                                       TransferInstructionFlags options, size_t offset, int64_t length)
{
    MainLock lock(*this);
    // Registers the file under path while its bytes come from fileName, so references to path find
    // this stream.
    const int index = InsertPathNameFromEngine(path, true);
    if (index < 0)
        return false;
    // Replacing an open stream would drop a file that callers may be using, so it has to be
    // unloaded first.
    if (m_Streams[index].stream != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!IsFileCreated(fileName))
        return false;

    SerializedFile* file = new SerializedFile();
    // Unlike OpenStreamInternal, this attaches no resource images and takes the flags, offset and
    // length from the caller.
    const int result = file->InitializeRead(fileName, ResourceImageGroup(), kCacheSize, m_CacheCount, options, offset, length);
    StreamNameSpace& nameSpace = m_Streams[index];
    nameSpace.loadError = result;
    if (result != 0)
    {
        file->Release();
        return false;
    }
    nameSpace.stream = file;
    // Keeps UnloadNonDirtyStreams from closing the stream. An automatic reopen would look for a
    // file at path and would not know fileName, the offset or the flags.
    nameSpace.loadedFromMemory = true;
    PostLoadStreamNameSpace(nameSpace, index);
    {
        // The set has its own mutex, so HasMemoryOrCachedSerializedFile can answer without waiting
        // for the main lock during a long load. Here it is taken inside the main lock, and that
        // order has to be kept.
        Mutex::AutoLock memoryLock(m_MemoryLoadedOrCachedPathsMutex);
        m_MemoryLoadedOrCachedPaths.insert(path);
    }
    return true;
}

void PersistentManager::UnloadStream(const std::string& path, bool forgetDestroyedObjects)
{
    MainLock lock(*this);
    // Looked up without creating, so unloading an unknown path adds no slot.
    const int index = InsertPathNameInternal(path, false);
    if (index < 0 || index >= (int)m_Streams.size() || m_Streams[index].stream == nullptr)
        return;
    CleanupStream(index, forgetDestroyedObjects);
    Mutex::AutoLock memoryLock(m_MemoryLoadedOrCachedPathsMutex);
    m_MemoryLoadedOrCachedPaths.erase(path);
}

int PersistentManager::UnloadNonDirtyStreams()
{
    MainLock lock(*this);
    int closed = 0;
    int open = 0;
    for (int i = 0; i < (int)m_Streams.size(); ++i)
    {
        StreamNameSpace& nameSpace = m_Streams[i];
        if (nameSpace.stream == nullptr)
            continue;
        // Closing here also frees the list of destroyed objects, so a file with entries in it must
        // stay open or those objects would become available again after a reopen.
        const bool hasDestroyed = nameSpace.destroyedObjects != nullptr && !nameSpace.destroyedObjects->empty();
        if (nameSpace.loadedFromMemory || hasDestroyed)
        {
            ++open;
            continue;
        }
        // The slot survives, and the next access through GetStreamNameSpaceInternal opens the file
        // again.
        CleanupStream(i, true);
        ++closed;
    }
    printf_console("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", closed, open);
    return closed;
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    MainLock lock(*this);
    // Only reports the present state: it neither registers the path nor opens the file.
    const int index = InsertPathNameInternal(path, false);
    return index >= 0 && index < (int)m_Streams.size() && m_Streams[index].stream != nullptr;
}

bool PersistentManager::HasMemoryOrCachedSerializedFile(const std::string& path)
{
    Mutex::AutoLock memoryLock(m_MemoryLoadedOrCachedPathsMutex);
    return m_MemoryLoadedOrCachedPaths.count(path) != 0;
}

void PersistentManager::SetPathRemap(const std::string& path, const std::string& replacement)
{
    // Erased first because insert leaves an existing entry as it is. An empty replacement
    // therefore just removes the remapping.
    m_PathRemap.erase(path);
    if (!replacement.empty())
        m_PathRemap.insert(std::make_pair(path, replacement));
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& path)
{
    std::map<std::string, std::string, CompareStringInsensitive>::const_iterator found = m_PathRemap.find(path);
    if (found != m_PathRemap.end())
        return found->second;
    return PathToAbsolutePath(path);
}

SerializedFile* PersistentManager::GetSerializedFileInternal(const std::string& path)
{
    // Opens the file if it is known but closed. An unknown path gives -1, which the next call
    // turns into null. No lock is taken here, so the caller has to hold the main lock.
    const int index = InsertPathNameInternal(path, false);
    StreamNameSpace* nameSpace = GetOpenStreamNameSpaceInternal(index);
    return nameSpace != nullptr ? nameSpace->stream : nullptr;
}

// --- identifiers -------------------------------------------------------------------------------

int PersistentManager::GetInstanceIDFromPathAndFileID(const std::string& path, int64_t localIdentifierInFile)
{
    MainLock lock(*this);
    SerializedObjectIdentifier identifier;
    // The path is registered but no file is opened, so an id can be given to an object whose file
    // is not loaded yet. The same path and local identifier give the same id while the binding
    // stands.
    identifier.serializedFileIndex = InsertPathNameFromEngine(path, true);
    identifier.localIdentifierInFile = localIdentifierInFile;
    return m_Remapper.GetOrGenerateMemoryID(identifier);
}

int PersistentManager::GetClassIDFromPathAndFileID(const std::string& path, int64_t localIdentifierInFile)
{
    MainLock lock(*this);
    SerializedObjectIdentifier identifier;
    identifier.serializedFileIndex = InsertPathNameFromEngine(path, true);
    identifier.localIdentifierInFile = localIdentifierInFile;
    // This call opens the file, so the stream used below is known to be there. Missing, destroyed
    // and uncreatable objects all give -1.
    if (!IsFileObjectAvailableInternal(identifier))
        return -1;
    return m_Streams[identifier.serializedFileIndex].stream->GetClassID(localIdentifierInFile);
}

int PersistentManager::GetSerializedClassID(int instanceID)
{
    MainLock lock(*this);
    SerializedObjectIdentifier identifier;
    // The class is read from the file, so the object itself need not be loaded. An id without a
    // binding, or one whose file cannot be opened, gives -1.
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return -1;
    StreamNameSpace* nameSpace = GetOpenStreamNameSpaceInternal(identifier.serializedFileIndex);
    if (nameSpace == nullptr)
        return -1;
    return nameSpace->stream->GetClassID(identifier.localIdentifierInFile);
}

bool PersistentManager::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out)
{
    MainLock lock(*this);
    return m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, out);
}

std::string PersistentManager::GetPathNameOfObject(int instanceID)
{
    MainLock lock(*this);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return std::string();
    return PathIDToPathNameInternal(identifier.serializedFileIndex);
}

bool PersistentManager::IsDestroyed(const StreamNameSpace& nameSpace, int64_t localIdentifier) const
{
    // The binary search relies on MakeObjectUnpersistent keeping the list in ascending order. No
    // list means that nothing was destroyed.
    return nameSpace.destroyedObjects != nullptr &&
           std::binary_search(nameSpace.destroyedObjects->begin(), nameSpace.destroyedObjects->end(), localIdentifier);
}

bool PersistentManager::IsFileObjectAvailableInternal(const SerializedObjectIdentifier& identifier)
{
    StreamNameSpace* nameSpace = GetOpenStreamNameSpaceInternal(identifier.serializedFileIndex);
    if (nameSpace == nullptr)
        return false;
    SerializedFile& file = *nameSpace->stream;
    if (!file.IsAvailable(identifier.localIdentifierInFile) || IsDestroyed(*nameSpace, identifier.localIdentifierInFile))
        return false;
    // An entry in the file is not enough: a class this program does not know, one without a
    // factory and an abstract one cannot be instantiated, so their objects count as unavailable.
    const Object::RTTI* rtti = Object::ClassIDToRTTI(file.GetClassID(identifier.localIdentifierInFile));
    return rtti != nullptr && rtti->factory != nullptr && !rtti->isAbstract;
}

bool PersistentManager::IsObjectAvailable(int instanceID)
{
    MainLock lock(*this);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return false;
    return IsFileObjectAvailableInternal(identifier);
}

void PersistentManager::GetAllFileIDs(const std::string& path, dynamic_array<int64_t>& out)
{
    MainLock lock(*this);
    // Registers an unknown path and opens the file. Identifiers are appended, so whatever the
    // caller already has in the array stays; a file that cannot be opened adds nothing.
    StreamNameSpace* nameSpace = GetOpenStreamNameSpaceInternal(InsertPathNameFromEngine(path, true));
    if (nameSpace == nullptr)
        return;
    dynamic_array<int64_t> all(kMemTempAlloc);
    nameSpace->stream->GetAllFileIDs(all);
    for (int64_t localIdentifier : all)
    {
        if (!IsDestroyed(*nameSpace, localIdentifier))
            out.push_back(localIdentifier);
    }
}

void PersistentManager::GetAllFileIDsAndClassIDsFromPath(const std::string& path, dynamic_array<int64_t>& outFileIDs,
                                                         dynamic_array<int>& outClassIDs)
{
    MainLock lock(*this);
    // GetAllFileIDs appends, so only entries from this position on are new and get a class id. The
    // two arrays match index by index only if they had equal lengths on entry. The nested call
    // asks for the main lock again on the same thread, which the lock has to allow.
    const size_t first = outFileIDs.size();
    GetAllFileIDs(path, outFileIDs);
    SerializedFile* file = GetSerializedFileInternal(path);
    for (size_t i = first; i < outFileIDs.size(); ++i)
        outClassIDs.push_back(file != nullptr ? file->GetClassID(outFileIDs[i]) : -1);
}

void PersistentManager::GetLoadedInstanceIDsAtPath(const std::string& path, dynamic_array<int>& out)
{
    MainLock lock(*this);
    const int index = InsertPathNameInternal(path, false);
    if (index < 0)
        return;
    const size_t first = out.size();
    m_Remapper.GetInstanceIDsOfFile(index, out);
    // Taken after the main lock and held over the whole walk, because IDToPointer reads the table
    // of live objects.
    Mutex::AutoLock creation(gCreateObjectMutex);
    size_t kept = first;
    // Packs the ids in place. With 5 already in the array and 10, 12 and 14 appended, of which 12
    // is not loaded, 14 moves into the place of 12 and the array is cut to 5, 10, 14. The caller's
    // own 5 is not tested.
    for (size_t i = first; i < out.size(); ++i)
    {
        if (Object::IDToPointer(out[i]) != nullptr)
            out[kept++] = out[i];
    }
    out.resize_uninitialized(kept);
}

void PersistentManager::GetLoadedInstanceIDsAtPath(const std::string& path, std::set<int>& out)
{
    // The array form takes and releases the locks itself, so the set is filled without holding
    // them.
    dynamic_array<int> ids(kMemTempAlloc);
    GetLoadedInstanceIDsAtPath(path, ids);
    out.insert(ids.begin(), ids.end());
}

std::string PersistentManager::GetLoadErrorMessageFromPath(const std::string& path)
{
    MainLock lock(*this);
    const int index = InsertPathNameInternal(path, false);
    if (index < 0 || index >= (int)m_Streams.size())
        return std::string();
    // Only the value of the last attempt is kept. The -1 of a path refused by the confinement test
    // falls under the default message.
    switch (m_Streams[index].loadError)
    {
        case 0:
            return std::string();
        case 1:
            return Format("Failed to load '%s' because its serialized file version is higher than what this version of "
                          "Derud supports.",
                          path.c_str());
        default:
            return Format("Unknown error occurred while loading '%s'.", path.c_str());
    }
}

void PersistentManager::DoneLoadingManagers()
{
    {
        MainLock lock(*this);
        // The block ends here so that the main lock is released before the object model's own step
        // runs.
        m_Remapper.RaiseLastInstanceID(kManagersLastInstanceID);
    }
    Object::DoneLoadingManagers();
}

// --- unloading -----------------------------------------------------------------------------

bool PersistentManager::RemoveObjectsFromPath(const std::string& path)
{
    MainLock lock(*this);
    const int index = InsertPathNameInternal(path, false);
    if (index < 0)
        return false;
    // Only the bindings between instance ids and this file are dropped. The stream, the path id
    // and the list of destroyed objects are not touched here.
    m_Remapper.RemoveCompleteSerializedFileIndex(index);
    // LocalToInstanceIDForFile consults this table before the remapper, so leaving it filled could
    // hand out ids whose bindings were just removed.
    m_LoadingFileIDs = LoadingFileIDs();
    return true;
}

void PersistentManager::MakeObjectUnpersistent(int instanceID, UnpersistMode mode)
{
    Object* object = Object::IDToPointer(instanceID);
    // A live object made at run time under a file id keeps the id's binding.
    if (object != nullptr && !object->IsPersistent())
        return;

    MainLock lock(*this);
    SerializedObjectIdentifier identifier;
    if (m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
    {
        // The destroyed mark is kept per stream slot, so the index must name an existing one. With
        // the other mode the binding goes but the object remains available in the file.
        if (mode == kDestroyFromFile && identifier.serializedFileIndex >= 0 &&
            identifier.serializedFileIndex < (int)m_Streams.size())
        {
            StreamNameSpace& nameSpace = m_Streams[identifier.serializedFileIndex];
            if (nameSpace.stream != nullptr)
            {
                if (nameSpace.destroyedObjects == nullptr)
                    nameSpace.destroyedObjects = DERUD_NEW(dynamic_array<int64_t>, kMemSerialization)(kMemDynamicArray);
                dynamic_array<int64_t>& destroyed = *nameSpace.destroyedObjects;
                // Inserts in order and without duplicates, as IsDestroyed needs. With 3 and 9 in
                // the list, 5 goes in front of 9; a second 5 finds itself and is not added.
                dynamic_array<int64_t>::iterator at =
                    std::lower_bound(destroyed.begin(), destroyed.end(), identifier.localIdentifierInFile);
                if (at == destroyed.end() || *at != identifier.localIdentifierInFile)
                    destroyed.insert(at, identifier.localIdentifierInFile);
            }
        }
        // Must come after the block above, which needs the identifier this id was bound to. The
        // loading table is reset as well because it could still return the id.
        m_Remapper.RemoveInstanceID(instanceID);
        m_LoadingFileIDs = LoadingFileIDs();
    }
    // An id can be bound without a loaded object. Then only the binding is removed and there is no
    // flag to clear.
    if (object != nullptr)
        object->SetIsPersistent(false);
}

// --- file-local references -----------------------------------------------------------------

int PersistentManager::LocalToInstanceIDForFile(int serializedFileIndex, const LocalSerializedObjectIdentifier& local)
{
    // Local identifier 0 is the null reference. The range test also covers -1, the index when no
    // file is active.
    if (local.localIdentifierInFile == 0 || serializedFileIndex < 0 ||
        serializedFileIndex >= (int)m_LocalToGlobalNameSpace.size())
        return 0;
    SerializedObjectIdentifier identifier;
    identifier.localIdentifierInFile = local.localIdentifierInFile;
    // Index 0 needs no map entry, so references within the file resolve even when its maps are
    // empty.
    if (local.localSerializedFileIndex == 0)
    {
        identifier.serializedFileIndex = serializedFileIndex;
    }
    else
    {
        const IndexMap& localToGlobal = m_LocalToGlobalNameSpace[serializedFileIndex];
        IndexMap::const_iterator found = localToGlobal.find(local.localSerializedFileIndex);
        // An index without an entry belongs to an external that was refused or was never in the
        // list, and the reference becomes null.
        if (found == localToGlobal.end())
            return 0;
        identifier.serializedFileIndex = found->second;
    }
    // A shortcut for references into the file being loaded, whose ids are already in a table. A
    // miss gives 0 and falls through to the remapper, which makes an id if there is none.
    if (identifier.serializedFileIndex == m_LoadingFileIDs.serializedFileIndex)
    {
        if (const int instanceID = FindLoadingFileInstanceID(identifier.localIdentifierInFile))
            return instanceID;
    }
    return m_Remapper.GetOrGenerateMemoryID(identifier);
}

int PersistentManager::FindLoadingFileInstanceID(int64_t localIdentifier) const
{
    const LoadingFileIDs& ids = m_LoadingFileIDs;
    if (ids.count == 0)
        return 0;
    // Files mostly number their objects densely: try the place such a numbering puts it first.
    const int64_t first = ids.localIdentifiers[0];
    // With identifiers 10, 11 and 12, looking for 12 tries index 12 - 10 = 2 and hits. With 1, 2,
    // 4 and 5, looking for 4 tries index 3, finds 5, and leaves the work to the search below.
    if (localIdentifier >= first)
    {
        // Subtracted as unsigned because the distance between a negative first identifier and a
        // large positive one can overflow a signed 64-bit value.
        const uint64_t guess = (uint64_t)localIdentifier - (uint64_t)first;
        if (guess < ids.count && ids.localIdentifiers[guess] == localIdentifier)
            return ids.instanceIDs[guess];
    }
    // Needs the identifiers in ascending order, with instanceIDs parallel to them. The 0 for a
    // miss cannot be confused with a found object, since 0 is the null instance id.
    const int64_t* end = ids.localIdentifiers + ids.count;
    const int64_t* found = std::lower_bound(ids.localIdentifiers, end, localIdentifier);
    return found != end && *found == localIdentifier ? ids.instanceIDs[found - ids.localIdentifiers] : 0;
}

void PersistentManager::LocalSerializedObjectIdentifierToInstanceIDInternal(const LocalSerializedObjectIdentifier& local,
                                                                           int& instanceID)
{
    // References are read relative to the file set as active. While none is set the index is -1
    // and the result is 0.
    instanceID = LocalToInstanceIDForFile(m_ActiveNameSpace, local);
}

void PersistentManager::InstanceIDToLocalSerializedObjectIdentifierInternal(int instanceID,
                                                                           LocalSerializedObjectIdentifier& local)
{
    // Reset first, so each early return below leaves a null reference. That covers id 0, no active
    // writer, an object without a file binding and a writer without a stream.
    local = LocalSerializedObjectIdentifier();
    SerializedObjectIdentifier identifier;
    const int writer = m_ActiveWriteNameSpace;
    if (instanceID == 0 || writer < 0 || writer >= (int)m_Streams.size() ||
        !m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return;

    IndexMap& globalToLocal = m_GlobalToLocalNameSpace[writer];
    IndexMap::const_iterator found = globalToLocal.find(identifier.serializedFileIndex);
    int localIndex;
    if (found != globalToLocal.end())
    {
        localIndex = found->second;
    }
    else if (identifier.serializedFileIndex == writer)
    {
        // The writer's own entry is missing when its maps are empty, as after CleanupStream.
        // Without this case the file would be added as an external of itself.
        localIndex = 0;
        globalToLocal[writer] = 0;
        m_LocalToGlobalNameSpace[writer][0] = writer;
    }
    else
    {
        SerializedFile* file = m_Streams[writer].stream;
        if (file == nullptr)
            return;
        // The first reference to another file adds that file to the writer's externals; later ones
        // find it in the map.
        file->AddExternalRef(PathIDToFileIdentifierInternal(identifier.serializedFileIndex));
        // The size after the append is the number counted from 1: with two externals present, the
        // new one gets index 3. This matches the i + 1 used in PostLoadStreamNameSpace.
        localIndex = (int)file->GetExternalRefs().size();
        // Both directions are recorded together, so an index written now resolves to the same file
        // when it is read back through this slot.
        globalToLocal[identifier.serializedFileIndex] = localIndex;
        m_LocalToGlobalNameSpace[writer][localIndex] = identifier.serializedFileIndex;
    }
    local.localSerializedFileIndex = localIndex;
    local.localIdentifierInFile = identifier.localIdentifierInFile;
}
