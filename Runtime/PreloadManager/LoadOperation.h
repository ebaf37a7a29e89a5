#pragma once

#include <atomic>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/Threads/Mutex.h"

class Object;

// Objects read on the loading thread that the main thread integrates a few at a time.
//
// The loading thread appends instance ids; the main thread consumes them. A mutex-guarded array
// with a consumed count stands in for the lock-free block chain: it is held only for one append
// or one look or step at the front, never across an integration (an id is consumed only once it
// is integrated). The upload queue (objects waiting for a GPU upload fence) is not kept: no
// asynchronous upload exists in this build.
class TimeSliceAwakeFromLoadQueue
{
public:
    TimeSliceAwakeFromLoadQueue();

    // Any thread (the loading thread in practice).
    void Add(int instanceID);
    bool IsEmpty();
    // Main thread: integrates queued objects until the budget (whole milliseconds of the preload
    // clock) is used up, or the persistent manager's integration lock is held elsewhere; true
    // when the queue is empty afterwards.
    bool IntegrateTimeSliced(int budgetMs);
    // Main thread: forgets everything (after integration).
    void Clear();

    // Diagnostics: when set, called on the main thread for every object this queue integrates,
    // after it has entered the id map and before it is awakened, with no lock held. Tests use it
    // to run another load at that moment.
    typedef void IntegrationObserver(int instanceID, void* userData);
    static void SetIntegrationObserver(IntegrationObserver* observer, void* userData);

private:
    bool Peek(int& instanceID, size_t& position);
    void Consume(size_t position);

    Mutex m_Mutex;
    dynamic_array<int> m_InstanceIDs;
    size_t m_Consumed = 0;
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
