#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/ObjectPersistence.h"
#include "Runtime/Containers/dense_hash_map.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Containers/vector_map.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/SerializedObjectIdentifier.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Threads/Mutex.h"

class AwakeFromLoadQueue;
class Object;
class SerializedFile;
class TypeTree;

// What MakeObjectUnpersistent does with the object's file entry.
enum UnpersistMode
{
    // Only detach the object: it may be loaded again from its file under a new id.
    kDontDestroyFromFile = 0,
    // Also count it as destroyed from its file: unavailable until the stream forgets that.
    kDestroyFromFile = 1,
};

// Progress of a bulk load, advanced once per listed position.
struct LoadProgress
{
    typedef void Callback(Object* object, void* userData);
    struct CallbackData
    {
        Callback* callback;
        void* userData;
    };

    LoadProgress();
    LoadProgress(float* progress, float scale, float totalItems);

    // current = min(current + 1, total); the progress value becomes current x scale / total (1
    // when total is 0).
    void ItemProcessed();
    // Stores current x scale / total (1 when total is 0) at the progress pointer. Stored
    // atomically: the value is an operation's progress, read on the main thread while the
    // loading thread advances it.
    void PublishProgress();
    void InvokeCallbacks(Object* object);
    void AddCallback(Callback* callback, void* userData);

    float* progressPointer;
    float scale;
    float totalItems;
    float currentItem;
    dynamic_array<CallbackData> callbacks;
};

// An object read (or being read, or only preallocated) that is not in the instance-id map yet.
struct ThreadedAwakeData
{
    int instanceID;
    const TypeTree* oldType;   // the stored type tree of the read, null until read
    Object* object;            // never null in the queue
    bool checkConsistency;     // read through the stored type tree
    bool completed;            // read and AwakeFromLoadThreaded done
    bool loadStarted;          // false: preallocated only, read later
};

// One serialized file known to the manager, indexed by its serialized file index.
struct StreamNameSpace
{
    SerializedFile* stream = nullptr;   // owned reference; null while closed
    int64_t highestID = 0;
    // Sorted local identifiers destroyed from the file; made on first use, kept across a close
    // that does not forget them.
    dynamic_array<int64_t>* destroyedObjects = nullptr;
    // Last open: 0 success, 1 format too new, -1 other failure.
    int loadError = 0;
    // Opened from memory or an archive (LoadFileStream): never closed as unused.
    bool loadedFromMemory = false;
    // The path is known only from another file's external references, never from engine code:
    // it is checked against the data folder and the mounted archives before it is opened.
    bool referencedOnly = false;
};

// Connects engine objects to the serialized files they come from: positive instance ids for file
// objects, one open stream per file, file-local reference translation, unloading, and loading
// (on demand on the main thread, in bulk on the loading thread). One global instance.
//
// Locks, all recursive:
//  - the main lock: streams, index maps, path ids, the remapper and the reading of objects. The
//    loading thread holds it for a whole bulk load; main-thread calls that need it wait.
//  - the integration lock: only the activation queue. Always taken after the main lock, never
//    before it; ReadObject takes it first only to look and releases it before the main lock.
//  - the memory-file lock: only the set of paths loaded from memory.
// Objects read on the loading thread stay out of the instance-id map (creation mode 1) until
// the main thread integrates them; awakening is main-thread only.
//
// The constructor installs the object model's persistent-object callbacks (PPtr dereference
// loads on demand); the destructor removes them. Both run on the main thread before and after
// any loading.
class PersistentManager
{
public:
    static constexpr int kCacheSize = 7168;
    static constexpr int kManagersLastInstanceID = 10000;

    PersistentManager(int options, int cacheCount);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // --- path ids (implemented by the path-name manager; called under the main lock) ---------

    virtual int InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create) = 0;
    virtual int InsertPathNameInternal(const std::string& path, bool create) = 0;
    virtual std::string PathIDToPathNameInternal(int pathID) = 0;
    virtual FileIdentifier PathIDToFileIdentifierInternal(int pathID) = 0;

    // --- identifiers --------------------------------------------------------------------------

    int GetInstanceIDFromPathAndFileID(const std::string& path, int64_t localIdentifierInFile);
    // -1 when the object is not available.
    int GetClassIDFromPathAndFileID(const std::string& path, int64_t localIdentifierInFile);
    int GetSerializedClassID(int instanceID);
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out);
    // The path of the file the object of an id is bound to; "" when it is bound to none. Takes
    // the main lock (for the manager's own integrations, which hold it or may wait for it).
    std::string GetPathNameOfObject(int instanceID);
    bool IsObjectAvailable(int instanceID);
    void GetAllFileIDs(const std::string& path, dynamic_array<int64_t>& out);
    void GetAllFileIDsAndClassIDsFromPath(const std::string& path, dynamic_array<int64_t>& outFileIDs,
                                          dynamic_array<int>& outClassIDs);
    void GetLoadedInstanceIDsAtPath(const std::string& path, std::set<int>& out);
    // The same, appended in no particular order (repeats possible across calls): for callers
    // that sort once instead of paying a tree node per id.
    void GetLoadedInstanceIDsAtPath(const std::string& path, dynamic_array<int>& out);
    std::string GetLoadErrorMessageFromPath(const std::string& path);
    void DoneLoadingManagers();

    // --- streams and unloading ---------------------------------------------------------------

    bool RemoveObjectsFromPath(const std::string& path);
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode);
    // Opens a stream from a memory or archive file `fileName` under the name `path`.
    bool LoadFileStream(const std::string& path, const std::string& fileName, TransferInstructionFlags options,
                        size_t offset = 0, int64_t length = -1);
    void UnloadStream(const std::string& path, bool forgetDestroyedObjects);
    // Closes every open stream that nobody needs; returns how many.
    int UnloadNonDirtyStreams();
    bool IsStreamLoaded(const std::string& path);
    bool HasMemoryOrCachedSerializedFile(const std::string& path);
    // An empty replacement removes the remap. No lock: set up before loading starts.
    void SetPathRemap(const std::string& path, const std::string& replacement);
    std::string RemapToAbsolutePath(const std::string& path);

    void Lock();
    void Unlock();

    // --- loading (PersistentManagerLoading.cpp) ------------------------------------------------

    // Main thread: loads one object and everything it pulled in, integrated and awake. The mode
    // has no effect.
    Object* ReadObject(int instanceID, AwakeFromLoadMode mode = kDefaultAwakeFromLoad);
    // Any thread: reads one object into the activation queue.
    Object* ReadObjectThreaded(int instanceID);
    // While reading (main lock held): the object if alive or queued, else produced into the
    // queue unread.
    Object* PreallocateObjectThreaded(int instanceID);
    // Any thread: for an object preallocated and not yet read, the instance id of the script
    // its file names for it (script components and scriptable objects); 0 for any other object
    // and when the file names none. Lets a preallocated script object get its instance before
    // it is read.
    int GetPreallocatedObjectScriptInstanceID(int instanceID);
    // Loading thread: the listed objects and everything they reference, into the queue.
    void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress);
    // Loading thread: every listed (count -1: every) object of a file into the queue. True on
    // failure. In scene mode the file's ids come from one preallocated range and the objects are
    // not persistent.
    bool LoadFileCompletelyThreaded(const std::string& path, const int64_t* localIdentifiers, int* instanceIDs,
                                    int count, bool sceneMode, LoadProgress& progress);
    // Main thread: the whole file, integrated and awake. True on failure.
    bool LoadFileCompletely(const std::string& path);
    void IntegrateAllThreadedObjects();
    void LoadAndIntegrateAllPreallocatedObjects();
    void ExtractAwakeFromLoadQueue(AwakeFromLoadQueue& queue);
    void ExtractAwakeFromLoadQueue(const int* instanceIDs, int count, AwakeFromLoadQueue& queue);
    // Main thread, one object of a time-sliced integration: false at once, without waiting, when
    // the integration lock is held elsewhere (the caller tries again later). Otherwise true, and
    // the object of the id, when it has been read, leaves the activation queue and enters the
    // instance-id map within one hold of the lock, into `queue` to be awakened: another load
    // asking for it between the two would find it in neither and read it a second time.
    bool TryExtractAndRegisterQueuedObject(int instanceID, AwakeFromLoadQueue& queue);
    // Appends the id of every object read and waiting for activation to `instanceIDs`; the
    // objects stay queued (a time-sliced integration takes them one at a time).
    void ExtractTimeSliceAwakeFromLoadQueue(dynamic_array<int>& instanceIDs);
    Object* GetPartiallyLoadedObject(int instanceID);
    Object* GetFromActivationQueue(int instanceID);
    size_t GetActivationQueueSize();
    void CheckInstanceIDsLoaded(int* instanceIDs, int count);
    bool ReloadFromDisk(Object& object);

    // --- for the serialization layer (caller holds the main lock) ---------------------------

    SerializedFile* GetSerializedFileInternal(const std::string& path);
    void LocalSerializedObjectIdentifierToInstanceIDInternal(const LocalSerializedObjectIdentifier& local, int& instanceID);
    void InstanceIDToLocalSerializedObjectIdentifierInternal(int instanceID, LocalSerializedObjectIdentifier& local);
    // The file whose objects are being read (-1 none) and the file being written (-1 none; set
    // by tools that write through the manager).
    int GetActiveNameSpace() const { return m_ActiveNameSpace; }
    void SetActiveWriteNameSpaceInternal(int serializedFileIndex) { m_ActiveWriteNameSpace = serializedFileIndex; }
    // A new path id's slot (called by the path-name manager for each new path).
    void AddStream();

    int GetStreamCount();
    const Remapper& GetRemapper() const { return m_Remapper; }

private:
    typedef vector_map<int, int> IndexMap;
    struct CompareStringInsensitive
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    typedef dense_hash_map<int, ThreadedAwakeData> ActivationQueue;

    // Path to index, marking the slot as named by engine code (see StreamNameSpace).
    int InsertPathNameFromEngine(const std::string& path, bool create);
    StreamNameSpace& GetStreamNameSpaceInternal(int serializedFileIndex);
    StreamNameSpace* GetOpenStreamNameSpaceInternal(int serializedFileIndex);
    bool OpenStreamInternal(int serializedFileIndex);
    void PostLoadStreamNameSpace(StreamNameSpace& nameSpace, int serializedFileIndex);
    void CleanupStream(int serializedFileIndex, bool forgetDestroyedObjects);
    bool IsDestroyed(const StreamNameSpace& nameSpace, int64_t localIdentifier) const;
    bool IsFileObjectAvailableInternal(const SerializedObjectIdentifier& identifier);
    int LocalToInstanceIDForFile(int serializedFileIndex, const LocalSerializedObjectIdentifier& local);
    // The instance id the file being loaded whole gave the local identifier; 0 when it is not
    // one of that load's objects.
    int FindLoadingFileInstanceID(int64_t localIdentifier) const;

    // Loading helpers (PersistentManagerLoading.cpp).
    // The queued object of the id (its load marked started when asked), produced when new; null
    // when the file cannot produce it. Takes the integration lock.
    Object* CreateThreadActivationQueueEntry(SerializedFile& file, const SerializedObjectIdentifier& identifier,
                                             int instanceID, bool loadStarted);
    Object* ProduceObjectInternal(SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID);
    void ReadAndActivateObjectThreaded(Object& object, SerializedFile& file, const SerializedObjectIdentifier& identifier,
                                       bool isPersistent);
    void PostReadActivationQueue(int instanceID, const TypeTree* oldType, bool didReadTypeTree);
    void LoadRemainingPreallocatedObjectsInternal();

    void LockMain();
    void UnlockMain();
    void LockIntegration();
    bool TryLockIntegration();
    void UnlockIntegration();
    class MainLock;
    class IntegrationLock;

    void InstallCallbacks();

    dynamic_array<StreamNameSpace> m_Streams;
    std::vector<IndexMap> m_GlobalToLocalNameSpace;
    std::vector<IndexMap> m_LocalToGlobalNameSpace;
    Remapper m_Remapper;
    std::map<std::string, std::string, CompareStringInsensitive> m_PathRemap;
    int m_CacheCount;
    int m_ActiveNameSpace;
    int m_ActiveWriteNameSpace;
    int m_Options;
    std::set<std::string> m_MemoryLoadedOrCachedPaths;
    Mutex m_Mutex;
    Mutex m_IntegrationMutex;
    Mutex m_MemoryLoadedOrCachedPathsMutex;
    ActivationQueue m_ThreadedObjectActivationQueue;
    bool m_InsertingFromFile;
    // The ids of the file LoadFileCompletelyThreaded is reading, by ascending local identifier:
    // its objects' references into their own file resolve here, in one array, instead of in the
    // remapper's tree. Emptied whenever the remapper forgets an id.
    struct LoadingFileIDs
    {
        int serializedFileIndex = -1;
        const int64_t* localIdentifiers = nullptr;
        const int* instanceIDs = nullptr;
        size_t count = 0;
    };
    LoadingFileIDs m_LoadingFileIDs;
    PersistentObjectCallbacks m_Callbacks;
};

PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerPtr();
// Deletes the global manager and stops the asynchronous read thread.
void CleanupPersistentManager();
