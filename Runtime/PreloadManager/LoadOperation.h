#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_set>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/Threads/Mutex.h"

class PersistentManager;

class Object;

// A pending GPU upload as the upload manager names it: its record, and the record's sequence
// number when the upload was queued.
struct PreloadUploadTicket
{
    const void* record = nullptr;
    int32_t sequence = 0;
};

// The texture upload manager's part in the time-sliced integration (a module above this one):
// whether an object read on the loading thread has an upload pending (and its ticket; asked on
// the loading thread), and whether a ticket's upload has landed (main thread). The upload manager
// installs it when it is made and takes it away when it goes; null: no object waits for an upload.
struct PreloadUploadFences
{
    bool (*pendingUpload)(Object& object, PreloadUploadTicket& ticket);
    bool (*hasCompleted)(const PreloadUploadTicket& ticket);
};
void SetPreloadUploadFences(const PreloadUploadFences* fences);

// Objects read on the loading thread that the main thread integrates a few at a time: the
// instance-id queue, and the upload queue of objects whose GPU upload is pending, each integrated
// only once its upload has landed (the main thread never waits for an upload).
//
// The loading thread appends; the main thread consumes. Mutex-guarded arrays with a consumed
// count stand in for the lock-free block chains: the lock is held only for one append or one look
// or step at the front, never across an integration (an entry is consumed only once integrated).
class TimeSliceAwakeFromLoadQueue
{
public:
    TimeSliceAwakeFromLoadQueue();

    // Any thread (the loading thread in practice). An object already in the upload queue is not
    // queued by id as well.
    void Add(int instanceID);
    void AddUpload(const PreloadUploadTicket& ticket, int instanceID);
    bool HasUpload(int instanceID);
    bool IsEmpty();
    // Main thread: integrates queued objects, those by id first, then those whose upload has
    // landed, until the budget (whole milliseconds of the preload clock) is used up, an upload
    // has not landed yet, or the persistent manager's integration lock is held elsewhere; true
    // when both queues are empty afterwards.
    bool IntegrateTimeSliced(int budgetMs);
    // Main thread: forgets everything (after integration).
    void Clear();

    // Diagnostics: when set, called on the main thread for every object this queue integrates,
    // after it has entered the id map and before it is awakened, with no lock held. Tests use it
    // to run another load at that moment.
    typedef void IntegrationObserver(int instanceID, void* userData);
    static void SetIntegrationObserver(IntegrationObserver* observer, void* userData);

private:
    struct AsyncInstance
    {
        PreloadUploadTicket ticket;
        int instanceID;
    };
    bool Peek(int& instanceID, size_t& position);
    void Consume(size_t position);
    bool PeekUpload(AsyncInstance& entry, size_t& position);
    void ConsumeUpload(size_t position);

    Mutex m_Mutex;
    dynamic_array<int> m_InstanceIDs;
    size_t m_Consumed = 0;
    dynamic_array<AsyncInstance> m_Uploads;
    size_t m_UploadsConsumed = 0;
    std::unordered_set<int> m_UploadIDs;
};

// Awakens one object that the persistent manager holds for activation: out of the activation
// queue and into the id map in one hold of its integration lock, then awake. Nothing when it is
// not queued (already integrated or destroyed). False, with nothing done, when the lock is held
// elsewhere: main-thread integration never waits for the loading thread.
bool IntegrateQueuedObject(int instanceID);

// Classes integrated in slices: materials and sprites, and those of the next function.
bool IsTimeslicableAsset(int classID);
// Animation clips, textures and meshes: nothing they reference waits for them.
bool IsTimeSlicableAssetAndHasNoDependencies(int classID);
// The progress callback that routes each object read into a time-slice queue (userData).
void AddToTimeSliceAwakeFromLoadQueueProgressCallback(Object* object, void* queue);

// Loads a list of objects (with what they reference) on the loading thread and integrates them
// in slices.
class LoadOperation : public PreloadManagerOperation
{
public:
    LoadOperation();

    dynamic_array<int>& GetPreloadAssets() { return m_PreloadAssets; }
    // Done at once, never queued.
    void SetNoWorkToDo();

    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;

protected:
    ~LoadOperation() override = default;
    // Loading thread: every object the persistent manager holds read and waiting for activation
    // (what the load pulled in from other files too) is integrated in this operation's slices.
    void QueueHeldObjectsForSlices(PersistentManager& manager);

    dynamic_array<int> m_PreloadAssets;
    TimeSliceAwakeFromLoadQueue m_TimeSliceQueue;
};

// The background resource load: a LoadOperation with its own creation only.
class LoadResourceOperation : public LoadOperation
{
public:
    // Main thread: loads the listed objects; an empty list completes at once without queueing.
    // The caller owns one reference.
    static LoadOperation* LoadInstanceIDs(const dynamic_array<int>& instanceIDs);
};

// The unused-asset sweep: closes unused serialized files on the loading thread, then runs the
// sweep on the main thread. The loading thread waits until that has run.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(bool includeScriptObjects) : m_IncludeScriptObjects(includeScriptObjects) {}

    void Perform() override;
    void IntegrateMainThread() override;
    bool GetAllowParallelExecution() const override { return false; }

    // The main-thread sweep (the unused-asset sweep module installs it); null: nothing to sweep.
    typedef void SweepFunction(bool includeScriptObjects);
    static void SetSweepFunction(SweepFunction* sweep);
    static SweepFunction* GetSweepFunction();

protected:
    ~UnloadUnusedAssetsOperation() override = default;

private:
    bool m_IncludeScriptObjects;
};

// Queued already; the caller owns one reference.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeScriptObjects);
