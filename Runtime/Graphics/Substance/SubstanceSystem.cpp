/*
 * Runs texture generation on one worker thread and hands its results back to the main thread.
 * Requests collect in m_Outgoing; Update swaps that queue with m_WorkerBatch once the worker is
 * idle, with m_Busy marking who owns the batch. Answers come back through m_MainThreadQueue under
 * m_MainQueueLock, and finished textures wait in m_PendingUploads until Update uploads them.
 * Material state crosses over as ProceduralMaterialData copies that their message owns.
 * WaitFinished relies on the pending counters, and Update must keep running while the worker waits
 * for an answer.
 */
#include "Runtime/Graphics/Substance/SubstanceSystem.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/SystemInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Frame step 41 of the player loop, before the renderers are updated: the processing system's
// main-thread half (uploads, syncs, fences, animated materials).
void UpdateSubstanceSystem()
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->Update(false);
}
PlayerStepProvider s_UpdateStep("SubstanceSystem::Update", &UpdateSubstanceSystem);
}

SubstanceSystem* SubstanceSystem::g_SubstanceSystem = nullptr;
int SubstanceSystem::s_ProcessorCountOverride = 0;

SubstanceSystem& GetSubstanceSystem()
{
    return *SubstanceSystem::g_SubstanceSystem;
}

SubstanceSystem* GetSubstanceSystemPtr()
{
    return SubstanceSystem::g_SubstanceSystem;
}

// Bytes for a cache size: 64, 128 and 256 MiB for the first three, 0 for the fourth. A size
// outside the table gives 1, which ApplyMemoryBudget takes as the mark of a level that does not
// exist.
unsigned GetProceduralMemoryBudget(ProceduralCacheSize size)
{
    static const unsigned kBudgets[4] = {67108864u, 134217728u, 268435456u, 0u};
    return size >= 0 && size <= 3 ? kBudgets[size] : 1u;
}

// ---- lifetime ----

void SubstanceSystem::Initialize()
{
    if (g_SubstanceSystem == nullptr)
        g_SubstanceSystem = DERUD_NEW(SubstanceSystem, kMemSubstance)();
}

// The pointer is cleared after the destructor has run, because the worker may still be inside a
// pass whose engine callbacks reach the system through GetSubstanceSystem.
void SubstanceSystem::Shutdown()
{
    if (g_SubstanceSystem == nullptr)
        return;
    DERUD_DELETE(g_SubstanceSystem, kMemSubstance);
    g_SubstanceSystem = nullptr;
}

SubstanceSystem::SubstanceSystem()
    : m_Outgoing(kMemDynamicArray), m_WorkerBatch(kMemDynamicArray), m_MainThreadQueue(kMemDynamicArray)
{
    substanceContextInitImpl(&m_Context, &m_Device, 0x10004, 0);
    substanceContextSetCallback(m_Context, kSubstanceCallbackMalloc, reinterpret_cast<void*>(&OnMalloc));
    substanceContextSetCallback(m_Context, kSubstanceCallbackFree, reinterpret_cast<void*>(&OnFree));
    substanceContextSetCallback(m_Context, kSubstanceCallbackInputImageLock, reinterpret_cast<void*>(&OnInputImageLock));
    substanceContextSetCallback(m_Context, kSubstanceCallbackInputImageUnlock, reinterpret_cast<void*>(&OnInputImageUnlock));
    substanceContextSetCallback(m_Context, kSubstanceCallbackOutOfMemory, reinterpret_cast<void*>(&OnOutOfMemory));
    substanceContextSetCallback(m_Context, kSubstanceCallbackOutputCompleted, reinterpret_cast<void*>(&OnOutputCompleted));
    // The system keeps the first 15 characters ("DerudSubstanceT"); the full name stays ours.
    m_Thread.SetName("DerudSubstanceThread");
    m_Thread.SetPriority(kLowPriority);
    m_Thread.Run(&SubstanceSystem::ThreadMain, this, 0, -1);
    m_ProcessorUsage = 1;
}

SubstanceSystem::~SubstanceSystem()
{
    // The quit flag is raised before the wake: the other way round the worker could wake, see no
    // quit and go back to sleep for good.
    m_Thread.SignalQuit();
    m_WakeSemaphore.Signal();
    // A worker inside a batch may wait for the main thread (the main-queue lock, a texture
    // input's pixels): answer until it has left its loop.
    while (m_WorkerExited.load(std::memory_order_seq_cst) == 0)
    {
        ProcessExtractTextures();
        int waiting = 1;
        if (m_MainQueueLock.load(std::memory_order_seq_cst) == 0 && m_Waiter.compare_exchange_strong(waiting, 0, std::memory_order_seq_cst))
            m_ReplySemaphore.Signal();
        Thread::Sleep(0.001);
    }
    m_Thread.WaitForExit(true);
    // The worker has ended, so its queues, lists and budget holder can be used from here on
    // without a lock.
    m_ImageInputUsers.clear();
    if (SubstanceData* holder = m_BudgetHolder.exchange(nullptr, std::memory_order_seq_cst))
        holder->Release();
    // What is still queued is dropped unhandled; the data and buffers it owns are freed.
    for (MessageQueue* queue : {&m_Outgoing, &m_WorkerBatch, &m_MainThreadQueue})
        for (SubstanceMessage& message : *queue)
        {
            switch (message.kind)
            {
                // These kinds own the ProceduralMaterialData they point to. ProcessMessages
                // empties a queue once its batch is handled, so a message still found here has not
                // freed its data yet.
                case kClearCache: case kProcessTextures: case kLoad: case kSyncAndQueue: case kSync:
                    DERUD_DELETE(static_cast<ProceduralMaterialData*>(message.pointer), kMemSubstance);
                    break;
                case kTextureResult: OnFree(message.texture.buffer); break;
                case kReleaseHandle: substanceHandleRelease(static_cast<SubstanceHandle_*>(message.pointer)); break;
                default: break;
            }
        }
    for (ProceduralMaterialData* data : m_IntegrationList)
        DERUD_DELETE(data, kMemSubstance);
    for (auto& [material, results] : m_PendingUploads)
        for (auto& [texture, result] : results)
            OnFree(result.buffer);
    substanceContextRelease(m_Context);
    m_Context = nullptr;
}

void* SubstanceSystem::ThreadMain(void* argument)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(argument);
    while (!system.m_Thread.IsQuitSignaled())
    {
        system.m_WakeSemaphore.WaitForSignal();
        if (system.m_Thread.IsQuitSignaled())
            break;
        system.ProcessMessages(system.m_WorkerBatch);
        int one = 1;
        // Gives the batch queue back to the main thread. A failed exchange writes the value it saw
        // into one, so one is set again before each retry; the loops that release the main-queue
        // lock do the same.
        while (!system.m_Busy.compare_exchange_weak(one, 0, std::memory_order_seq_cst))
            one = 1;
    }
    // A batch handed over just before the quit is left unhandled: nothing owns it any more, so
    // a handle released while the queues are dropped goes at once instead of into a queue.
    int owned = system.m_Busy.load(std::memory_order_seq_cst);
    while (!system.m_Busy.compare_exchange_weak(owned, 0, std::memory_order_seq_cst))
    {
    }
    system.m_WorkerExited.store(1, std::memory_order_seq_cst);
    return nullptr;
}

// ---- queues ----

void SubstanceSystem::PushOutgoing(const SubstanceMessage& message)
{
    // The count rises before the message is stored, so IsProcessing cannot miss it. There is no
    // lock: the main thread fills this queue, and the worker sees it only after Update has swapped
    // it over.
    m_PendingWork.fetch_add(1, std::memory_order_seq_cst);
    m_Outgoing.push_back(message);
}

// If the lock is taken, the worker marks itself as waiting and sleeps until Update or the
// destructor signals with the lock free; then it tries for the lock again. A mark set just after
// the main thread let go is answered by a later Update.
void SubstanceSystem::LockMainThreadMessages()
{
    int zero = 0;
    while (!m_MainQueueLock.compare_exchange_strong(zero, 1, std::memory_order_seq_cst))
    {
        m_Waiter.store(1, std::memory_order_seq_cst);
        m_ReplySemaphore.WaitForSignal();
        zero = 0;
    }
}

// lock is false only for a caller that already holds the lock, as ProcessTextures does; taking it
// twice would make the worker wait for itself for ever.
void SubstanceSystem::SubmitMainThreadMessage(const SubstanceMessage& message, bool lock)
{
    if (lock)
        LockMainThreadMessages();
    m_PendingWork.fetch_add(1, std::memory_order_seq_cst);
    m_MainThreadQueue.push_back(message);
    if (lock)
    {
        int one = 1;
        while (!m_MainQueueLock.compare_exchange_weak(one, 0, std::memory_order_seq_cst))
            one = 1;
    }
}

void SubstanceSystem::ProcessMessages(MessageQueue& queue)
{
    for (size_t i = 0; i < queue.size(); ++i)
    {
        const SubstanceMessage message = queue[i];
        HandleMessage(message);
        // Counted down after handling, because handling may queue more work. A generation request
        // with two results takes the count from 1 to 4 (a sync and two textures) and then to 3, so
        // it does not touch 0 in between.
        m_PendingWork.fetch_sub(1, std::memory_order_seq_cst);
    }
    if (queue.size() > kReusedQueueMessages)
        queue.clear();
    else
        queue.clear_keep_memory();
}

// Runs on both threads: the worker handles what came through m_Outgoing, the main thread what came
// through m_MainThreadQueue. A case may therefore use only state that belongs to the side its kind
// is sent to, apart from the atomics.
void SubstanceSystem::HandleMessage(const SubstanceMessage& message)
{
    ProceduralMaterialData* data = static_cast<ProceduralMaterialData*>(message.pointer);
    switch (message.kind)
    {
        case kImageInputUser:
            m_ImageInputUsers[static_cast<SubstanceHandle_*>(message.pointer)].insert(message.materialID);
            break;
        case kClearCache:
            ClearCache(data);
            break;
        case kErrorMessage:
        {
            Object* material = Object::IDToPointer(message.materialID);
            ErrorStringObject(Format("%s Material(%s) Error Code (%u)", static_cast<const char*>(message.pointer),
                                     material != nullptr ? material->GetName() : "INVALID", message.code),
                              message.materialID);
            break;
        }
        case kIntegrate:
            Integrate();
            break;
        case kAcceptAgain:
            m_Accepting.store(1, std::memory_order_seq_cst);
            break;
        case kProcessTextures:
            ProcessTextures(data);
            break;
        case kQueueClearCache:
            if (ProceduralMaterial* material = dynamic_pptr_cast<ProceduralMaterial>(Object::IDToPointer(message.materialID)))
                QueueSubstance(material, true);
            break;
        case kLoad:
            m_IntegrationList.push_back(data);
            m_IntegrationCount.store(static_cast<int>(m_IntegrationList.size()), std::memory_order_seq_cst);
            break;
        case kSyncAndQueue:
            if (ProceduralMaterial* material = SyncMaterial(data))
                QueueSubstance(material, false);
            break;
        case kReleaseHandle:
            substanceHandleRelease(static_cast<SubstanceHandle_*>(message.pointer));
            break;
        case kSync:
            SyncMaterial(data);
            break;
        case kTextureResult:
            // Results are gathered by material, so that UploadPending can upload all that has
            // arrived for a material in the same frame. The buffer belongs to this list from here
            // on.
            m_PendingUploads[message.materialID].emplace_back(message.textureID, message.texture);
            m_PendingTextures.fetch_add(1, std::memory_order_seq_cst);
            break;
        case kWaitFence:
            if (GfxDevice* device = GetUncheckedGfxDevice())
                device->WaitOnCPUFence(message.code);
            m_PendingFences.fetch_sub(1, std::memory_order_seq_cst);
            break;
        case kNothingGenerated:
            if (ProceduralMaterial* material = dynamic_pptr_cast<ProceduralMaterial>(Object::IDToPointer(message.materialID)))
            {
                if (message.code == 1)
                    material->ClearPendingGenerations();
                else
                    material->DecrementPendingGenerations();
            }
            break;
        default:
            break;
    }
}

// Finds a request not yet handed to the worker, by shared substance data when that is given and by
// material otherwise. The kind is tested first because the cast holds only for messages that carry
// ProceduralMaterialData; call it with such kinds only. A request already in the worker's batch is
// not seen, and a new one is then queued behind it.
bool SubstanceSystem::OutgoingHolds(int kind, const void* substanceData, int materialID) const
{
    for (const SubstanceMessage& message : m_Outgoing)
    {
        if (message.kind != kind)
            continue;
        const ProceduralMaterialData* data = static_cast<const ProceduralMaterialData*>(message.pointer);
        if (substanceData != nullptr ? data->GetSubstanceData() == substanceData : data->materialID == materialID)
            return true;
    }
    return false;
}

// ---- main thread ----

void SubstanceSystem::Update(bool noAnimation)
{
    // One integration goes in behind the loads queued so far: three new materials give three kLoad
    // messages and a single kIntegrate, and are linked together.
    if (m_NewLoads.exchange(0, std::memory_order_seq_cst) >= 1)
    {
        SubstanceMessage integrate;
        integrate.kind = kIntegrate;
        PushOutgoing(integrate);
    }
    int zero = 0;
    // Only tried, never waited for: if the worker holds the lock, its messages are taken in a
    // later call.
    if (m_MainQueueLock.compare_exchange_strong(zero, 1, std::memory_order_seq_cst))
    {
        ProcessMessages(m_MainThreadQueue);
        int one = 1;
        while (!m_MainQueueLock.compare_exchange_weak(one, 0, std::memory_order_seq_cst))
            one = 1;
        int waiting = 1;
        if (m_Waiter.compare_exchange_strong(waiting, 0, std::memory_order_seq_cst))
            m_ReplySemaphore.Signal();
    }
    zero = 0;
    // The batch is swapped only while the worker is idle, and its queue has been emptied by then,
    // so m_Outgoing starts out empty again. m_Busy must be set before the signal, since the worker
    // clears it after the batch.
    if (!m_Outgoing.empty() && m_Busy.compare_exchange_strong(zero, 1, std::memory_order_seq_cst))
    {
        m_Outgoing.swap(m_WorkerBatch);
        m_WakeSemaphore.Signal();
    }
    ProcessExtractTextures();
    if (!m_Waiting && !noAnimation && IsWorldPlaying())
    {
        const TimeManager* time = GetTimeManagerPtr();
        const float now = time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f;
        for (size_t i = 0; i < m_AnimatedList.size();)
        {
            ProceduralMaterial* material = dynamic_pptr_cast<ProceduralMaterial>(Object::IDToPointer(m_AnimatedList[i].GetInstanceID()));
            if (material == nullptr)
            {
                m_AnimatedList.erase(m_AnimatedList.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            material->UpdateAnimation(now);
            ++i;
        }
    }
    int uploaded = 0;
    UploadPending(uploaded);
    // Once the last waiting texture is uploaded, a fence is set and the worker waits on it, so
    // IsProcessing stays true until that wait is over. m_PendingFences rises before the message is
    // pushed, because the worker counts it down again.
    if (uploaded >= 1 && m_PendingTextures.fetch_add(0, std::memory_order_seq_cst) == 0)
    {
        m_PendingFences.fetch_add(1, std::memory_order_seq_cst);
        GfxDevice* device = GetUncheckedGfxDevice();
        SubstanceMessage fence;
        fence.kind = kWaitFence;
        fence.code = device != nullptr ? device->InsertCPUFence() : 0;
        PushOutgoing(fence);
    }
}

// The pointer is cleared so that a second call on the same result does nothing; UploadPending
// relies on that.
void SubstanceSystem::FreeResult(SubstanceTexture_& texture)
{
    OnFree(texture.buffer);
    texture.buffer = nullptr;
}

// Handles at most s_maximumSubstancePerFrame materials a call: with five waiting and a limit of
// two, three would remain for later frames. Entries whose material is gone count towards the limit
// too, and only have their buffers freed.
void SubstanceSystem::UploadPending(int& uploadedMaterials)
{
    const int n = std::min(static_cast<int>(m_PendingUploads.size()), s_maximumSubstancePerFrame);
    uploadedMaterials = n;
    for (int i = 0; i < n; ++i)
    {
        auto entry = m_PendingUploads.begin();
        ProceduralMaterial* material = dynamic_pptr_cast<ProceduralMaterial>(Object::IDToPointer(entry->first));
        if (material != nullptr)
        {
            for (auto& [textureID, result] : entry->second)
            {
                ProceduralTexture* texture = dynamic_pptr_cast<ProceduralTexture>(Object::IDToPointer(textureID));
                if (texture != nullptr)
                    texture->UploadSubstanceTexture(result);
                else
                    FreeResult(result);
                m_PendingTextures.fetch_sub(1, std::memory_order_seq_cst);
            }
            for (auto& [textureID, result] : entry->second)
                FreeResult(result);
            if ((material->GetFlags() & kProceduralLoadingCounted) != 0)
            {
                material->SetFlags(material->GetFlags() & ~kProceduralLoadingCounted);
                if (SubstanceData* data = material->GetMaterialData().GetSubstanceData())
                    data->OnMaterialFinishedLoading();
            }
            material->DecrementPendingGenerations();
        }
        else
        {
            for (auto& [textureID, result] : entry->second)
                FreeResult(result);
            m_PendingTextures.fetch_sub(static_cast<int>(entry->second.size()), std::memory_order_seq_cst);
        }
        m_PendingUploads.erase(entry);
    }
}

bool SubstanceSystem::IsProcessing()
{
    return m_PendingWork.fetch_add(0, std::memory_order_seq_cst) > 0 || m_PendingTextures.fetch_add(0, std::memory_order_seq_cst) > 0 ||
           m_PendingFences.fetch_add(0, std::memory_order_seq_cst) > 0;
}

void SubstanceSystem::WaitFinished(LoadProgress* progress)
{
    m_Waiting = true;
    // The worker's list is read through its count: its size would race with the worker.
    size_t m = static_cast<size_t>(m_IntegrationCount.load(std::memory_order_seq_cst));
    if (progress != nullptr)
        progress->totalItems += static_cast<float>(m);
    while (IsProcessing())
    {
        // Off the main thread the loop only polls, and the main thread has to keep calling Update.
        if (Thread::CurrentThreadIsMainThread())
            Update(false);
        if (progress != nullptr)
        {
            const size_t now = static_cast<size_t>(m_IntegrationCount.load(std::memory_order_seq_cst));
            // The count can grow while waiting, and an unsigned difference would then wrap. A fall
            // from 5 to 2 adds 3 to the progress; a rise from 2 to 4 adds 0, and 4 becomes the new
            // base.
            progress->currentItem = std::min(progress->currentItem + static_cast<float>(m > now ? m - now : 0), progress->totalItems);
            progress->PublishProgress();
            m = now;
        }
        Thread::Sleep(0.001);
    }
    m_Waiting = false;
}

void SubstanceSystem::WaitFinished(const ProceduralMaterial* material)
{
    m_Waiting = true;
    // Waits for this one material, whose count also falls for requests that are refused, merged or
    // dropped. A path that forgot to give its count back would hang this loop.
    while (material->GetPendingGenerationCount() != 0)
    {
        if (Thread::CurrentThreadIsMainThread())
            Update(false);
        Thread::Sleep(0.001);
    }
    m_Waiting = false;
}

void SubstanceSystem::QueueSubstance(ProceduralMaterial* material, bool clearCache)
{
    // A broken or frozen material is never generated: a rebuild request gives its count back, or
    // a wait on the material would never end.
    if ((material->GetFlags() & kProceduralBroken) != 0 || material->ThrowOrWarnIfMaterialIsFrozen("QueueSubstance"))
    {
        if (!clearCache)
            material->DecrementPendingGenerations();
        return;
    }
    if (SubstanceHandle_* handle = material->GetSubstanceHandle())
    {
        SubstanceData* substanceData = material->GetMaterialData().GetSubstanceData();
        if (clearCache)
        {
            ReleaseImageInputs(handle);
            // Cache clearing is merged by substance data, which several materials may share, while
            // generation is merged by material. A merged generation request gives its count back;
            // cache clearing has none to give.
            if (OutgoingHolds(kClearCache, substanceData, 0))
                return;
        }
        else if (OutgoingHolds(kProcessTextures, nullptr, material->GetInstanceID()))
        {
            material->DecrementPendingGenerations();
            return;
        }
        // The worker gets a copy, so the material can change or be destroyed meanwhile. The
        // message owns the copy until its handling is done.
        ProceduralMaterialData* data = DERUD_NEW_ALIGNED(ProceduralMaterialData, kMemSubstance, 16)();
        data->CopyFromMaterial(material);
        SubstanceMessage message;
        message.kind = clearCache ? kClearCache : kProcessTextures;
        message.pointer = data;
        PushOutgoing(message);
        return;
    }
    const int behavior = material->GetLoadingBehavior();
    // Baked-and-discard materials are never linked: a load request would come back unlinked
    // and be queued again, frame after frame. The request is done at once.
    if (behavior == kProceduralBakeAndDiscard)
    {
        if (!IsWorldPlaying())
            material->DecrementPendingGenerations();
        return;
    }
    // Set before the load is queued, so that the copy taken for it can carry the flag. Without the
    // flag Integrate only syncs a do-nothing material in a playing world and starts no generation.
    if (IsWorldPlaying() && (behavior == kProceduralDoNothing || behavior == kProceduralDoNothingAndCache))
        material->SetFlags(material->GetFlags() | kProceduralForcedGeneration);
    if (IsAlreadyLoadingOrQueueIfNot(material) && !(IsWorldPlaying() && behavior == kProceduralBakeAndDiscard))
        material->DecrementPendingGenerations();
}

// True only when a load of this material still waits in m_Outgoing. False covers three cases,
// broken, already linked, or queued by this very call, so it must not be read as a failure.
bool SubstanceSystem::IsAlreadyLoadingOrQueueIfNot(ProceduralMaterial* material)
{
    if ((material->GetFlags() & kProceduralBroken) != 0 || material->GetSubstanceHandle() != nullptr)
        return false;
    if (OutgoingHolds(kLoad, nullptr, material->GetInstanceID()))
        return true;
    ProceduralMaterialData* data = DERUD_NEW_ALIGNED(ProceduralMaterialData, kMemSubstance, 16)();
    data->CopyFromMaterial(material);
    SubstanceMessage message;
    message.kind = kLoad;
    message.pointer = data;
    PushOutgoing(message);
    m_NewLoads.fetch_add(1, std::memory_order_seq_cst);
    return false;
}

void SubstanceSystem::QueueInput(ProceduralMaterial* material, SubstanceInput* input, SubstanceValue& value)
{
    if ((material->GetFlags() & kProceduralBroken) != 0)
        return;
    material->Callback_SetSubstanceInput(input, value);
}

void SubstanceSystem::ClearProcessingQueue()
{
    // Drops the generation requests queued so far without searching for them: the cleared flag
    // makes ProcessTextures refuse them, and the kAcceptAgain message behind them sets it again.
    // With A and B queued, then this call, then C, the worker refuses A and B and takes C.
    int accepting = m_Accepting.load(std::memory_order_seq_cst);
    while (!m_Accepting.compare_exchange_weak(accepting, 0, std::memory_order_seq_cst))
    {
    }
    SubstanceMessage message;
    message.kind = kAcceptAgain;
    PushOutgoing(message);
}

void SubstanceSystem::SetProcessorUsage(ProceduralProcessorUsage usage)
{
    m_ProcessorUsage = usage;
    m_Thread.SetPriority(usage == 2 || usage == 3 ? kNormalPriority : kLowPriority);
}

void SubstanceSystem::NotifySubstanceCreation(ProceduralMaterial* material)
{
    if ((material->GetFlags() & kProceduralAnimated) == 0)
        return;
    const PPtr<ProceduralMaterial> reference(material);
    if (std::find(m_AnimatedList.begin(), m_AnimatedList.end(), reference) == m_AnimatedList.end())
        m_AnimatedList.push_back(reference);
}

void SubstanceSystem::RemoveFromAnimatedSubstanceList(int materialID)
{
    for (auto it = m_AnimatedList.begin(); it != m_AnimatedList.end(); ++it)
        if (it->GetInstanceID() == materialID)
        {
            m_AnimatedList.erase(it);
            return;
        }
}

void SubstanceSystem::RemoveMaterialWithImageInput(SubstanceHandle_* handle, int materialID)
{
    auto found = m_ImageInputUsers.find(handle);
    if (found != m_ImageInputUsers.end())
        found->second.erase(materialID);
}

void SubstanceSystem::ReleaseSubstanceHandle(SubstanceHandle_* handle)
{
    if (handle == nullptr)
        return;
    // While the worker has a batch it may be using the handle, so the release is queued to follow
    // that batch. An idle worker cannot become busy during this call, because m_Busy is set only
    // on the main thread, in Update.
    if (Thread::CurrentThreadIsMainThread() && m_Busy.fetch_add(0, std::memory_order_seq_cst) >= 1)
    {
        SubstanceMessage message;
        message.kind = kReleaseHandle;
        message.pointer = handle;
        PushOutgoing(message);
        return;
    }
    substanceHandleRelease(handle);
}

void SubstanceSystem::NotifySubstanceDataDestroyed(SubstanceData* data)
{
    if (Thread::CurrentThreadIsMainThread())
        m_ImageInputUsers.erase(data->engineHandle);
    SubstanceData* expected = data;
    m_BudgetHolder.compare_exchange_strong(expected, nullptr, std::memory_order_seq_cst);
}

// ---- worker ----

void SubstanceSystem::ComputeCoreUse(ProceduralProcessorUsage usage, int processors, uint8_t cores[32])
{
    // Half of the processors, rounded down but at least one. With usage 2 and 8 processors, cores
    // 0 to 3 are used; with 1 processor, core 0. Usage 1 takes core 0 alone, and other values
    // leave all 32 entries in use.
    const int half = std::max(1, (processors < 1 ? 1 : processors) / 2);
    for (int i = 0; i < 32; ++i)
    {
        const bool off = (usage == 1 && i > 0) || (usage == 2 && i >= half);
        cores[i] = off ? kSubstanceCpuIdle : kSubstanceCpuUse;
    }
}

// Sends the core choice and the memory budget to the engine handle. useLevel picks the working
// budget of a pass; otherwise the idle budget from cacheSize applies. Data without an engine
// handle is passed over.
void SubstanceSystem::ApplyMemoryBudget(SubstanceData* data, bool useLevel, bool raiseLevel)
{
    if (data == nullptr || data->engineHandle == nullptr)
        return;
    SubstanceHardResources_ hard;
    std::memset(&hard, 0, sizeof(hard));
    const int processors = s_ProcessorCountOverride > 0 ? s_ProcessorCountOverride : jobs_systeminfo::GetProcessorCount();
    ComputeCoreUse(m_ProcessorUsage, processors, hard.cpusUse);
    if (raiseLevel)
        ++data->budgetLevel;
    unsigned levelBudget = GetProceduralMemoryBudget(data->budgetLevel);
    if (levelBudget == 1)
        levelBudget = 67108864u;
    hard.systemMemoryBudget = useLevel ? levelBudget : GetProceduralMemoryBudget(data->cacheSize);
    if (substanceHandleSwitchHard(data->engineHandle, 0, &hard, nullptr, 0) != 0)
        ErrorString("Failed to set substance memory budget");
    // Not started when the level is raised, since that request comes from OnOutOfMemory, inside a
    // callback of the engine.
    if (!raiseLevel && substanceHandleStart(data->engineHandle, 0) != 0)
        ErrorString("Failed to update substance memory budget");
}

void SubstanceSystem::UpdateMemoryBudget(SubstanceData* data)
{
    // The holder keeps a reference of its own: the main thread may drop the material's last one
    // between two passes, and the next pass still sets the holder back to its idle budget.
    data->AddRef();
    // With A holding the budget and B passed in, B gains a reference, A returns to its idle
    // budget, B gets the working one and becomes the holder, and A loses its reference. If the
    // holder is the same data, the reference gained above and the one released below cancel out.
    SubstanceData* holder = m_BudgetHolder.exchange(nullptr, std::memory_order_seq_cst);
    if (holder != nullptr && holder->engineHandle != data->engineHandle)
        ApplyMemoryBudget(holder, false, false);
    ApplyMemoryBudget(data, true, false);
    SubstanceData* expected = m_BudgetHolder.load(std::memory_order_seq_cst);
    while (!m_BudgetHolder.compare_exchange_weak(expected, data, std::memory_order_seq_cst))
    {
    }
    if (expected != nullptr)
        expected->Release();
    if (holder != nullptr)
        holder->Release();
}

void SubstanceSystem::SubstanceThreadErrorMessage(const char* text, int materialID, unsigned code)
{
    SubstanceMessage message;
    message.kind = kErrorMessage;
    message.materialID = materialID;
    message.code = code;
    // Only the address travels, so text must stay valid until the main thread has printed it; a
    // string literal does.
    message.pointer = const_cast<char*>(text);
    SubmitMainThreadMessage(message, true);
}

void SubstanceSystem::AddMaterialWithImageInput(SubstanceHandle_* handle, int materialID)
{
    SubstanceMessage message;
    message.kind = kImageInputUser;
    message.pointer = handle;
    message.materialID = materialID;
    SubmitMainThreadMessage(message, true);
}

void SubstanceSystem::ReleaseImageInputs(SubstanceHandle_* handle)
{
    for (int id : m_ImageInputUsers[handle])
        if (ProceduralMaterial* material = dynamic_pptr_cast<ProceduralMaterial>(Object::IDToPointer(id)))
            material->GetMaterialData().ReleaseTextureInputs();
}

void SubstanceSystem::ExtractTexture(int materialID, int textureID, Image* image)
{
    // The request is filled in before the flag goes up, because the main thread may read it at
    // once after that. The image stays with the caller and must outlive the wait. Both waits on
    // m_ReplySemaphore come from the one worker, which can be in only one of them at a time.
    m_Extraction.materialID = materialID;
    m_Extraction.textureID = textureID;
    m_Extraction.image = image;
    int zero = 0;
    while (!m_Extraction.flag.compare_exchange_weak(zero, 1, std::memory_order_seq_cst))
        zero = 0;
    m_ReplySemaphore.WaitForSignal();
}

void SubstanceSystem::ProcessExtractTextures()
{
    int one = 1;
    if (!m_Extraction.flag.compare_exchange_strong(one, 0, std::memory_order_seq_cst))
        return;
    Image* image = m_Extraction.image;
    bool filled = false;
    if (Texture2D* texture = dynamic_pptr_cast<Texture2D>(Object::IDToPointer(m_Extraction.textureID)))
    {
        if (texture->ExtractImageImpl(image, ImageReference::kBlitBilinearScale, true, 0))
        {
            image->FlipImageY();
            filled = true;
        }
        else
        {
            Object* material = Object::IDToPointer(m_Extraction.materialID);
            const char* name = material != nullptr ? material->GetName() : "";
            if (texture->GetImageSize() == 0)
                ErrorStringObject(Format("ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a reimport", name),
                                  texture->GetInstanceID());
            else
                ErrorStringObject(Format("ProceduralMaterial(%s): Texture input is compressed in undecompressable format, you should "
                                         "switch it to RAW, then reimport the material",
                                         name),
                                  texture->GetInstanceID());
        }
    }
    // The image is filled with opaque red when the texture is gone or cannot be read, and the
    // signal below is given in both cases; without it the worker would never wake.
    if (!filled)
        image->ClearImage(ColorRGBA32(255, 0, 0, 255), ImageReference::kClearAll);
    m_ReplySemaphore.Signal();
}

void SubstanceSystem::ForceSubstanceResults(const SubstanceTextureResults& results)
{
    // Replaces the pass results as a whole and takes over the buffers, so it has to come before
    // the generator delivers its own outputs for the pass.
    m_PassResults = results;
}

void SubstanceSystem::ClearCache(ProceduralMaterialData* data)
{
    ApplyMemoryBudget(data->GetSubstanceData(), false, false);
    DERUD_DELETE(data, kMemSubstance);
}

void SubstanceSystem::Integrate()
{
    if (m_IntegrationList.empty())
        return;
    ProceduralMaterial::PackSubstances(m_IntegrationList);
    bool generating = false;
    for (ProceduralMaterialData* data : m_IntegrationList)
    {
        // A do-nothing material in a playing world is only synced, unless its generation was
        // forced; a broken one is only synced in any case. The rest are synced and then queued for
        // generation.
        const bool idle = data->m_LoadingBehavior == kProceduralDoNothing || data->m_LoadingBehavior == kProceduralDoNothingAndCache;
        SubstanceMessage message;
        message.pointer = data;
        if ((data->m_Flags & kProceduralBroken) != 0 || ((data->m_Flags & kProceduralForcedGeneration) == 0 && IsWorldPlaying() && idle))
            message.kind = kSync;
        else
        {
            message.kind = kSyncAndQueue;
            generating = generating || !idle;
        }
        SubmitMainThreadMessage(message, true);
        if ((data->m_Flags & kProceduralBroken) != 0)
        {
            // A material the link broke is never generated: what it waits for is given back,
            // or its isProcessing and a wait on it would never end.
            SubstanceMessage done;
            done.kind = kNothingGenerated;
            done.materialID = data->materialID;
            done.code = 1;
            SubmitMainThreadMessage(done, true);
        }
    }
    if (generating)
    {
        SubstanceMessage message;
        message.kind = kQueueClearCache;
        message.materialID = m_IntegrationList.back()->materialID;
        SubmitMainThreadMessage(message, true);
    }
    m_IntegrationList.clear();
    m_IntegrationCount.store(0, std::memory_order_seq_cst);
}

void SubstanceSystem::ProcessTextures(ProceduralMaterialData* data)
{
    if (m_Accepting.fetch_add(0, std::memory_order_seq_cst) < 1)
    {
        // Dropped by ClearProcessingQueue: the request's pending count is given back, or the
        // material would wait for it for ever.
        SubstanceMessage message;
        message.kind = kNothingGenerated;
        message.materialID = data->materialID;
        SubmitMainThreadMessage(message, true);
        DERUD_DELETE(data, kMemSubstance);
        return;
    }
    m_CurrentData = data;
    m_PassResults.clear();
    const bool ok = data->ProcessTextures(m_PassResults);
    // Held over all the messages of the pass, so the main thread finds the sync and the results
    // together, the sync first. It also keeps data alive: the main thread deletes it when it
    // handles the sync, which cannot happen before the lock is released.
    LockMainThreadMessages();
    SubstanceMessage sync;
    sync.kind = kSync;
    sync.pointer = data;
    SubmitMainThreadMessage(sync, false);
    if (ok && !m_PassResults.empty())
        for (auto& [textureID, texture] : m_PassResults)
        {
            SubstanceMessage result;
            result.kind = kTextureResult;
            result.materialID = data->materialID;
            result.textureID = textureID;
            result.texture = texture;
            SubmitMainThreadMessage(result, false);
        }
    else
    {
        SubstanceMessage nothing;
        nothing.kind = kNothingGenerated;
        nothing.materialID = data->materialID;
        SubmitMainThreadMessage(nothing, false);
    }
    m_PassResults.clear();
    int one = 1;
    while (!m_MainQueueLock.compare_exchange_weak(one, 0, std::memory_order_seq_cst))
        one = 1;
    m_CurrentData = nullptr;
}

ProceduralMaterial* SubstanceSystem::SyncMaterial(ProceduralMaterialData* data)
{
    // Deletes the copy whether or not the material still exists, so the caller must not use data
    // again.
    ProceduralMaterial* material = dynamic_pptr_cast<ProceduralMaterial>(Object::IDToPointer(data->materialID));
    if (material != nullptr)
        material->SetData(*data);
    DERUD_DELETE(data, kMemSubstance);
    return material;
}

// ---- engine callbacks (worker) ----

void* SubstanceSystem::OnMalloc(size_t size, size_t alignment)
{
    void* block = malloc_internal(size, static_cast<int>(alignment < 16 ? 16 : alignment), kMemSubstance,
                                  kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (block == nullptr)
        ErrorString(Format("Could not allocate %d bytes in OnMalloc (SubstanceSystem)", static_cast<int>(size)));
    return block;
}

void SubstanceSystem::OnFree(void* block)
{
    if (block != nullptr)
        DERUD_FREE(kMemSubstance, block);
}

void SubstanceSystem::OnOutputCompleted(SubstanceHandle_* handle, unsigned outputIndex, size_t)
{
    // Looks the output up by its identifier in the linked graph and files the texture under the id
    // of the texture object that asked for it. Outputs that were not requested are dropped
    // silently.
    SubstanceSystem& system = GetSubstanceSystem();
    SubstanceOutputDesc_ desc;
    if (substanceHandleGetOutputDesc(handle, outputIndex, &desc) != 0)
        return;
    auto found = system.m_RequestedOutputs.find(desc.outputId);
    if (found == system.m_RequestedOutputs.end())
        return;
    if (found->second.GetShuffledIdentifier() != desc.outputId)
    {
        WarningString(Format("Received Substance output %08x with no associated texture", desc.outputId));
        return;
    }
    ProceduralMaterialData* current = system.m_CurrentData;
    SubstanceHandle_* ours = current != nullptr && current->GetSubstanceData() != nullptr ? current->GetSubstanceData()->engineHandle : handle;
    SubstanceTexture_ texture;
    if (substanceHandleGetOutputs(ours, 2, desc.outputId, 1, &texture) != 0)
    {
        ErrorStringObject("Failed to retrieve substance texture data", current != nullptr ? current->materialID : 0);
        return;
    }
    SubstanceTexture_& slot = system.m_PassResults[found->second.texture];
    // A repeated output, or one already filled from the cache, replaces the earlier result, whose
    // buffer is freed first.
    if (slot.buffer != nullptr)
        OnFree(slot.buffer);
    slot = texture;
}

void SubstanceSystem::OnInputImageLock(SubstanceHandle_*, size_t, unsigned inputIndex, SubstanceTextureInput_**,
                                       const SubstanceTextureInput_* current)
{
    SubstanceSystem& system = GetSubstanceSystem();
    if (system.m_CurrentData != nullptr && current != nullptr)
        system.m_CurrentData->ApplyTextureInput(static_cast<int>(inputIndex), *current);
}

void SubstanceSystem::OnInputImageUnlock(SubstanceHandle_*, size_t, unsigned, SubstanceTextureInput_*)
{
}

void SubstanceSystem::OnOutOfMemory(SubstanceHandle_*, int)
{
    SubstanceSystem& system = GetSubstanceSystem();
    ProceduralMaterialData* current = system.m_CurrentData;
    // Each call moves the budget up one level, for example from 64 to 128 MiB, until level 3 is
    // reached. The level is kept in the shared data, so the next pass starts from it.
    if (current != nullptr && current->GetSubstanceData() != nullptr && current->GetSubstanceData()->budgetLevel != 3)
        system.ApplyMemoryBudget(current->GetSubstanceData(), true, true);
}
