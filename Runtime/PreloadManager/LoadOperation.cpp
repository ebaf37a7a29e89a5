#include "Runtime/PreloadManager/LoadOperation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
UnloadUnusedAssetsOperation::SweepFunction* gSweepFunction = nullptr;
TimeSliceAwakeFromLoadQueue::IntegrationObserver* gIntegrationObserver = nullptr;
const PreloadUploadFences* gUploadFences = nullptr;
void* gIntegrationObserverUserData = nullptr;

// Progress of a load stops here until the main thread has integrated it.
constexpr float kMaxLoadingProgress = 0.9f;
}

// --- time-slice queue --------------------------------------------------------------------------------

void SetPreloadUploadFences(const PreloadUploadFences* fences)
{
    gUploadFences = fences;
}

TimeSliceAwakeFromLoadQueue::TimeSliceAwakeFromLoadQueue()
    : m_InstanceIDs(kMemSerialization), m_Uploads(kMemSerialization)
{
}

void TimeSliceAwakeFromLoadQueue::Add(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    // An object waiting for its upload is integrated from the upload queue alone.
    if (m_UploadIDs.count(instanceID) != 0)
        return;
    m_InstanceIDs.push_back(instanceID);
}

void TimeSliceAwakeFromLoadQueue::AddUpload(const PreloadUploadTicket& ticket, int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Uploads.push_back(AsyncInstance{ticket, instanceID});
    m_UploadIDs.insert(instanceID);
}

bool TimeSliceAwakeFromLoadQueue::HasUpload(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_UploadIDs.count(instanceID) != 0;
}

bool TimeSliceAwakeFromLoadQueue::IsEmpty()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Consumed == m_InstanceIDs.size() && m_UploadsConsumed == m_Uploads.size();
}

bool TimeSliceAwakeFromLoadQueue::PeekUpload(AsyncInstance& entry, size_t& position)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_UploadsConsumed >= m_Uploads.size())
        return false;
    position = m_UploadsConsumed;
    entry = m_Uploads[m_UploadsConsumed];
    return true;
}

void TimeSliceAwakeFromLoadQueue::ConsumeUpload(size_t position)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_UploadsConsumed == position && m_UploadsConsumed < m_Uploads.size())
        ++m_UploadsConsumed;
}

bool TimeSliceAwakeFromLoadQueue::Peek(int& instanceID, size_t& position)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Consumed >= m_InstanceIDs.size())
        return false;
    position = m_Consumed;
    instanceID = m_InstanceIDs[m_Consumed];
    return true;
}

// Only the entry looked at: an integration may have integrated this queue again meanwhile (or
// cleared it), consuming that entry and others after it.
void TimeSliceAwakeFromLoadQueue::Consume(size_t position)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Consumed == position && m_Consumed < m_InstanceIDs.size())
        ++m_Consumed;
}

bool TimeSliceAwakeFromLoadQueue::IntegrateTimeSliced(int budgetMs)
{
    if (IsEmpty())
        return true;
    const uint64_t start = GetPreloadClockNanoseconds();
    int instanceID = 0;
    size_t position = 0;
    while (GetPreloadElapsedMilliseconds(start) < budgetMs && Peek(instanceID, position))
    {
        // The main thread never waits for the loading thread: with the integration lock held
        // there, the rest waits for the next frame.
        if (!IntegrateQueuedObject(instanceID))
            return false;
        Consume(position);
    }
    // Nor for the GPU: an object whose upload has not landed waits, and so do those behind it.
    AsyncInstance entry;
    while (GetPreloadElapsedMilliseconds(start) < budgetMs && PeekUpload(entry, position))
    {
        if (gUploadFences != nullptr && !gUploadFences->hasCompleted(entry.ticket))
            return false;
        if (!IntegrateQueuedObject(entry.instanceID))
            return false;
        ConsumeUpload(position);
    }
    return IsEmpty();
}

void TimeSliceAwakeFromLoadQueue::Clear()
{
    Mutex::AutoLock lock(m_Mutex);
    m_InstanceIDs.clear();
    m_Consumed = 0;
    m_Uploads.clear();
    m_UploadsConsumed = 0;
    m_UploadIDs.clear();
}

void TimeSliceAwakeFromLoadQueue::SetIntegrationObserver(IntegrationObserver* observer, void* userData)
{
    gIntegrationObserver = observer;
    gIntegrationObserverUserData = userData;
}

bool IntegrateQueuedObject(int instanceID)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return true;
    AwakeFromLoadQueue queue(kMemTempAlloc);
    if (!manager->TryExtractAndRegisterQueuedObject(instanceID, queue))
        return false;
    if (queue.IsEmpty())
        return true;
    if (gIntegrationObserver != nullptr)
        gIntegrationObserver(instanceID, gIntegrationObserverUserData);
    queue.PersistentManagerAwakeFromLoad();
    return true;
}

bool IsTimeSlicableAssetAndHasNoDependencies(int classID)
{
    return Object::IsDerivedFromClassID(classID, CLASS_AnimationClip) || Object::IsDerivedFromClassID(classID, CLASS_Texture) ||
           Object::IsDerivedFromClassID(classID, CLASS_Mesh);
}

bool IsTimeslicableAsset(int classID)
{
    return Object::IsDerivedFromClassID(classID, CLASS_Material) || Object::IsDerivedFromClassID(classID, CLASS_Sprite) ||
           IsTimeSlicableAssetAndHasNoDependencies(classID);
}

void AddToTimeSliceAwakeFromLoadQueueProgressCallback(Object* object, void* queue)
{
    if (object == nullptr)
        return;
    TimeSliceAwakeFromLoadQueue& slices = *static_cast<TimeSliceAwakeFromLoadQueue*>(queue);
    PreloadUploadTicket ticket;
    if (gUploadFences != nullptr && gUploadFences->pendingUpload(*object, ticket))
        slices.AddUpload(ticket, object->GetInstanceID());
    else if (IsTimeSlicableAssetAndHasNoDependencies(object->GetClassID()))
        slices.Add(object->GetInstanceID());
}

// --- LoadOperation -----------------------------------------------------------------------------------

LoadOperation::LoadOperation()
    : m_PreloadAssets(kMemThread)
{
}

void LoadOperation::SetNoWorkToDo()
{
    SetProgress(1.0f);
    SetStatus(kPerformed);
    SetStatus(kDone);
}

void LoadOperation::Perform()
{
    CountPreloadProceduralLoad();
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager != nullptr && !m_PreloadAssets.empty())
    {
        LoadProgress progress(GetProgressPointer(), kMaxLoadingProgress, (float)m_PreloadAssets.size());
        // An object whose upload is still under way waits for it in the upload queue.
        progress.AddCallback(&AddToTimeSliceAwakeFromLoadQueueProgressCallback, &m_TimeSliceQueue);
        manager->LoadObjectsThreaded(m_PreloadAssets.data(), (int)m_PreloadAssets.size(), progress);
        QueueHeldObjectsForSlices(*manager);
    }
    m_PreloadAssets.clear();
    SetProgress(1.0f);
}

void LoadOperation::QueueHeldObjectsForSlices(PersistentManager& manager)
{
    // The callback routed only the classes without dependencies. Ids taken here are integrated
    // one at a time, each leaving the activation queue for the object map in one hold of the
    // integration lock, so a load reading the same id meanwhile finds it in one of them; an id
    // already integrated (by a read, or queued twice) is skipped.
    dynamic_array<int> held(kMemTempAlloc);
    manager.ExtractTimeSliceAwakeFromLoadQueue(held);
    for (int instanceID : held)
        m_TimeSliceQueue.Add(instanceID);
}

bool LoadOperation::IntegrateTimeSliced(int budgetMs)
{
    // Procedural materials the load made are generated before the operation completes.
    return m_TimeSliceQueue.IntegrateTimeSliced(budgetMs) && !IsPreloadProceduralProcessing();
}

void LoadOperation::IntegrateMainThread()
{
    // What the listed objects pulled in from elsewhere stays queued until it is first read
    // (ReadObject integrates it alone). Integrating every queued object here took the objects
    // the loading thread had just read for the next load too: they were awakened before their
    // own load ended, and a reference read to one of them in between (out of the queue, not yet
    // in the object map) made a second object for its id.
    m_TimeSliceQueue.Clear();
}

LoadOperation* LoadResourceOperation::LoadInstanceIDs(const dynamic_array<int>& instanceIDs)
{
    LoadResourceOperation* operation = new LoadResourceOperation();
    if (instanceIDs.empty())
    {
        operation->SetNoWorkToDo();
        return operation;
    }
    operation->m_PreloadAssets.assign(instanceIDs.begin(), instanceIDs.end());
    GetPreloadManager()->AddToQueue(operation);
    return operation;
}

// --- the sweep ---------------------------------------------------------------------------------------

void UnloadUnusedAssetsOperation::SetSweepFunction(SweepFunction* sweep)
{
    gSweepFunction = sweep;
}

UnloadUnusedAssetsOperation::SweepFunction* UnloadUnusedAssetsOperation::GetSweepFunction()
{
    return gSweepFunction;
}

void UnloadUnusedAssetsOperation::Perform()
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->UnloadNonDirtyStreams();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    if (gSweepFunction != nullptr)
        gSweepFunction(m_IncludeScriptObjects);
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeScriptObjects)
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation(includeScriptObjects);
    GetPreloadManager()->AddToQueue(operation);
    return operation;
}
