#include "Runtime/Director/DirectorManager.h"

#include <atomic>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Director/Core/ConnectionPool.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Threads/AtomicStack.h"

namespace
{
DirectorManager* s_Manager = nullptr;

// Advancing or preparing one controller takes a few microseconds, about what scheduling a job
// costs: controllers go to the workers in runs of at least this many.
constexpr int kControllersPerJob = 8;

// Queue nodes carry one pointer in their first data word.
void PushPointer(AtomicStack* stack, void* pointer)
{
    AtomicNode* node = DERUD_NEW(AtomicNode, kMemDirector)();
    node->SetData(0, pointer);
    stack->Push(node);
}

// Until the stack is empty: a visit may push again (a freed node lets go of the last reference
// to a released one, which is then queued).
template<typename Visit>
void PopEach(AtomicStack* stack, Visit visit)
{
    for (AtomicNode* node = stack->PopAll(); node != nullptr; node = stack->PopAll())
    {
        while (node != nullptr)
        {
            AtomicNode* next = node->Next();
            void* pointer = node->GetData(0);
            DERUD_DELETE(node, kMemDirector);
            visit(pointer);
            node = next;
        }
    }
}

template<typename T>
bool RemoveFirstSwapLast(dynamic_array<T>& list, const T& value)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == value)
        {
            list[i] = list.back();
            list.pop_back();
            return true;
        }
    }
    return false;
}

void StageUpdate() { GetDirectorManager().ExecuteStage(kDirectorUpdate); }
void StageLateUpdate() { GetDirectorManager().ExecuteStage(kDirectorLateUpdate); }
void StageFixedUpdate() { GetDirectorManager().ExecuteStage(kDirectorFixedUpdate); }
void StageAnimationBegin() { GetDirectorManager().ExecuteStage(kDirectorUpdateAnimationBegin); }
void StageAnimationEnd() { GetDirectorManager().ExecuteStage(kDirectorUpdateAnimationEnd); }
void StagePostPhysics() { GetDirectorManager().ExecuteStage(kDirectorFixedUpdatePostPhysics); }
void StageRenderImage() { GetDirectorManager().ExecuteStage(kDirectorRenderImage); }
void AdvanceTime() { GetDirectorManager().OnAdvanceTime(); }
void FixedAdvanceTime() { GetDirectorManager().OnFixedAdvanceTime(); }
void ReleaseOnWorldEnd() { GetDirectorManager().ReleaseResourcesCreatedViaScripting(false); }
}

DirectorManager::DirectorManager()
    : m_AdvanceList(kMemDirector), m_FixedAdvanceList(kMemDirector), m_ScriptedPlayables(kMemDirector),
      m_PlayablesBeingAdded(CreateAtomicStack()), m_PlayablesBeingRemoved(CreateAtomicStack()),
      m_ControllersScheduledForRemoval(CreateAtomicStack())
{
    SetPlayableScriptHost(&m_ScriptMethods);
}

// The last release runs while the script host is still installed: through it the nodes reach
// their script objects (each object's node field is emptied, and only a node whose field still
// held it is queued) and free their handles. Without it every node would look collected and be
// left alone.
DirectorManager::~DirectorManager()
{
    ReleaseResourcesCreatedViaScripting(true);
    SetPlayableScriptHost(nullptr);
    DestroyAtomicStack(m_PlayablesBeingAdded);
    DestroyAtomicStack(m_PlayablesBeingRemoved);
    DestroyAtomicStack(m_ControllersScheduledForRemoval);
}

void DirectorManager::InstallPlayerLoopCallbacks()
{
    gPlayerLoopCallbacks.DirectorUpdate = &StageUpdate;
    gPlayerLoopCallbacks.DirectorLateUpdate = &StageLateUpdate;
    gPlayerLoopCallbacks.DirectorFixedUpdate = &StageFixedUpdate;
    gPlayerLoopCallbacks.DirectorUpdateAnimationBegin = &StageAnimationBegin;
    gPlayerLoopCallbacks.DirectorUpdateAnimationEnd = &StageAnimationEnd;
    gPlayerLoopCallbacks.DirectorFixedUpdatePostPhysics = &StagePostPhysics;
    gPlayerLoopCallbacks.DirectorRenderImage = &StageRenderImage;
    gPlayerLoopCallbacks.DirectorAdvanceTime = &AdvanceTime;
    gPlayerLoopCallbacks.DirectorFixedAdvanceTime = &FixedAdvanceTime;
    GlobalCallbacks::Get().didDestroyWorld.Register(&ReleaseOnWorldEnd);
    GlobalCallbacks::Get().exitPlayMode.Register(&ReleaseOnWorldEnd);
}

void DirectorManager::RemovePlayerLoopCallbacks()
{
    gPlayerLoopCallbacks.DirectorUpdate = nullptr;
    gPlayerLoopCallbacks.DirectorLateUpdate = nullptr;
    gPlayerLoopCallbacks.DirectorFixedUpdate = nullptr;
    gPlayerLoopCallbacks.DirectorUpdateAnimationBegin = nullptr;
    gPlayerLoopCallbacks.DirectorUpdateAnimationEnd = nullptr;
    gPlayerLoopCallbacks.DirectorFixedUpdatePostPhysics = nullptr;
    gPlayerLoopCallbacks.DirectorRenderImage = nullptr;
    gPlayerLoopCallbacks.DirectorAdvanceTime = nullptr;
    gPlayerLoopCallbacks.DirectorFixedAdvanceTime = nullptr;
    GlobalCallbacks::Get().didDestroyWorld.Unregister(&ReleaseOnWorldEnd);
    GlobalCallbacks::Get().exitPlayMode.Unregister(&ReleaseOnWorldEnd);
}

int32_t DirectorManager::GenerateUniqueId()
{
    return m_NextUniqueId.fetch_add(1, std::memory_order_relaxed) + 1;
}

void DirectorManager::SetScriptHooks(PlayableWrapperHook clearWrapper, ScriptCacheHook clearMethodCache)
{
    m_ClearWrapper = clearWrapper;
    m_ClearMethodCache = clearMethodCache;
}

void DirectorManager::AddToManager(PlayableController* controller)
{
    const DirectorStage prepareStage = controller->GetPrepareStage();
    (prepareStage == kDirectorFixedUpdate ? m_FixedAdvanceList : m_AdvanceList).push_back(controller);
    dynamic_array<StageDesc> stages(kMemDirector);
    for (int binding = 0; binding < controller->GetBindingCount(); ++binding)
    {
        DirectorJob job{controller, controller->GetPlayer(binding), controller->GetPort(binding),
                        controller->GetRoot(binding), controller->GetTopologyHash(binding)};
        JobList& prepare = controller->GetFrameData().multithreadable ? m_WorkerPrepareJobs[prepareStage]
                                                                      : m_MainThreadPrepareJobs[prepareStage];
        prepare.push_back(job);

        stages.clear();
        job.player->GetStages(stages);
        for (const StageDesc& desc : stages)
        {
            std::vector<ProcessFrameJobGroup>& groups = m_ProcessGroups[desc.stage];
            ProcessFrameJobGroup* group = nullptr;
            for (ProcessFrameJobGroup& candidate : groups)
                if (candidate.callback == desc.callback)
                    group = &candidate;
            if (group == nullptr)
            {
                groups.emplace_back();
                group = &groups.back();
                group->callback = desc.callback;
            }
            group->jobs.push_back(DirectorJob{controller, job.player, job.port, job.root, 0});
        }
    }
}

void DirectorManager::RemoveJobsOf(PlayableController* controller, JobList& jobs)
{
    for (size_t i = 0; i < jobs.size();)
    {
        if (jobs[i].controller != controller)
        {
            ++i;
            continue;
        }
        jobs[i] = jobs.back();
        jobs.pop_back();
    }
}

void DirectorManager::RemoveFromManager(PlayableController* controller)
{
    const bool wasAdvanced = RemoveFirstSwapLast(m_AdvanceList, controller);
    const bool wasFixed = RemoveFirstSwapLast(m_FixedAdvanceList, controller);
    if (!wasAdvanced && !wasFixed)
        return;
    const DirectorStage stage = controller->GetPrepareStage();
    RemoveJobsOf(controller, m_WorkerPrepareJobs[stage]);
    RemoveJobsOf(controller, m_MainThreadPrepareJobs[stage]);
    for (std::vector<ProcessFrameJobGroup>& groups : m_ProcessGroups)
        for (ProcessFrameJobGroup& group : groups)
            RemoveJobsOf(controller, group.jobs);
}

// Only single-binding controllers of the per-frame list: a controller shared with other players
// stays for them.
void DirectorManager::RemoveFromManager(DirectorPlayer* player)
{
    dynamic_array<PlayableController*> owned(kMemDirector);
    for (PlayableController* controller : m_AdvanceList)
        if (controller->GetBindingCount() < 2 && controller->BindsPlayer(player))
            owned.push_back(controller);
    for (PlayableController* controller : owned)
        RemoveFromManager(controller);
}

void DirectorManager::ScheduleForRemoval(PlayableController* controller)
{
    PushPointer(m_ControllersScheduledForRemoval, controller);
}

void DirectorManager::ScheduleForInsertion(Playable* playable)
{
    PushPointer(m_PlayablesBeingAdded, playable);
}

Playable* DirectorManager::TakeNodeFromScript(ScriptingObject* instance)
{
    void** field = Scripting::GetFirstFieldAddress(instance);
    return field != nullptr ? static_cast<Playable*>(std::atomic_ref<void*>(*field).exchange(nullptr)) : nullptr;
}

// Script code sees the node as gone from now on, though it is freed at the next stage (or once
// the players that hold it let it go).
void DirectorManager::ScheduleForDestruction(Playable* playable)
{
    if (ScriptingObject* instance = Playable::GetScriptInstance(playable))
        TakeNodeFromScript(instance);
    if (m_ClearWrapper != nullptr)
        m_ClearWrapper(playable);
    PushPointer(m_PlayablesBeingRemoved, playable);
}

void DirectorManager::StopPlayableControllersScheduledForRemoval()
{
    PopEach(m_ControllersScheduledForRemoval, [this](void* pointer) {
        PlayableController* controller = static_cast<PlayableController*>(pointer);
        controller->ClearRemovalPending();
        RemoveFromManager(controller);
        if (controller->IsDestroyed())
            DERUD_DELETE(controller, kMemDirector);
    });
}

void DirectorManager::InsertPendingPlayables()
{
    PopEach(m_PlayablesBeingAdded, [this](void* pointer) { m_ScriptedPlayables.push_back(static_cast<Playable*>(pointer)); });
}

void DirectorManager::DestroyPendingPlayables()
{
    PopEach(m_PlayablesBeingRemoved, [this](void* pointer) {
        Playable* playable = static_cast<Playable*>(pointer);
        RemoveFirstSwapLast(m_ScriptedPlayables, playable);
        playable->DetachFromParents();
        if (playable->IsHeldOrNamed())
        {
            playable->WaitUntilUnreferenced();
            return;
        }
        // Resources before the inputs: a node frees the inputs it made itself by walking its ports.
        playable->DeallocateResources();
        playable->DetachFromInputs();
        DERUD_DELETE(playable, kMemDirector);
    });
}

void DirectorManager::TakeQueues()
{
    StopPlayableControllersScheduledForRemoval();
    InsertPendingPlayables();
    DestroyPendingPlayables();
}

bool DirectorManager::IsScriptedPlayable(const Playable* playable) const
{
    for (const Playable* scripted : m_ScriptedPlayables)
        if (scripted == playable)
            return true;
    return false;
}

// Playables still queued for insertion are taken into the list first: they carry method indices
// into the cache being emptied, so they go with the others instead of outliving it. Those already
// queued for destruction are destroyed before the list is walked, so none is queued twice, and
// the controllers queued for removal go before them, so that roots only they held are freed now.
// A node some player still holds loses its script object now and is freed when the player lets
// it go. A finalizer may be releasing a listed node meanwhile: the node is queued here only when
// its script object's field still held it (or it has no script object); otherwise the finalizer
// took it and queues it itself.
void DirectorManager::ReleaseResourcesCreatedViaScripting(bool)
{
    m_ScriptMethods.Clear();
    if (m_ClearMethodCache != nullptr)
        m_ClearMethodCache();
    TakeQueues();
    dynamic_array<Playable*> scripted(m_ScriptedPlayables);
    for (Playable* playable : scripted)
    {
        ScriptingObject* instance = Playable::GetScriptInstance(playable);
        if (playable->GetGCHandle() != 0 && (instance == nullptr || TakeNodeFromScript(instance) != playable))
            continue;
        ScheduleForDestruction(playable);
    }
    DestroyPendingPlayables();
}

void DirectorManager::PrepareFrameFunc(DirectorJob& job)
{
    uint64_t hash = 0;
    job.controller->PrepareFrame(job.root, hash);
    if (hash == job.lastTopologyHash)
        return;
    job.controller->MarkTopologyChanged();
    job.player->PostProcessTopologyChangeMultithreaded(job.controller->GetFrameData(), job.root, job.port);
    job.lastTopologyHash = hash;
}

void DirectorManager::PrepareJobForEach(void* userData, unsigned index)
{
    PrepareFrameFunc(static_cast<JobList*>(userData)->data()[index]);
}

void DirectorManager::ExecuteStage(DirectorStage stage)
{
    TakeQueues();

    for (DirectorJob& job : m_MainThreadPrepareJobs[stage])
        PrepareFrameFunc(job);
    JobList& workerJobs = m_WorkerPrepareJobs[stage];
    RunJobForEachInBlocks(&PrepareJobForEach, &workerJobs, (int)workerJobs.size(), kControllersPerJob);

    // Index loop: a callback may add groups (a player starting another), which may reallocate.
    for (size_t i = 0; i < m_ProcessGroups[stage].size(); ++i)
    {
        const ProcessFrameJobGroup& group = m_ProcessGroups[stage][i];
        if (!group.jobs.empty())
            group.callback(group.jobs);
    }
}

float DirectorManager::StepForMode(int mode) const
{
    switch (mode)
    {
        case kDspTimeMode: return m_DspTime;
        case kScaledTimeMode: return m_DeltaTime;
        case kUnscaledTimeMode: return m_UnscaledDeltaTime;
        default: return 0.0f;
    }
}

void DirectorManager::AdvanceJobForEach(void* userData, unsigned index)
{
    PlayableController* controller = static_cast<PlayableController**>(userData)[index];
    controller->Tick(s_Manager->StepForMode(controller->GetTimeUpdateMode()));
}

void DirectorManager::FixedAdvanceJobForEach(void* userData, unsigned index)
{
    static_cast<PlayableController**>(userData)[index]->Tick(s_Manager->m_FixedDeltaTime);
}

void DirectorManager::OnAdvanceTime()
{
    GetPlayableConnectionPool().GrowEmptyBuckets();
    if (m_AdvanceList.empty())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    m_DeltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    m_DspTime = m_DeltaTime;
    m_UnscaledDeltaTime = time != nullptr ? (float)time->GetUnscaledDeltaTime() : 0.0f;
    RunJobForEachInBlocks(&AdvanceJobForEach, m_AdvanceList.data(), (int)m_AdvanceList.size(), kControllersPerJob);
}

void DirectorManager::OnFixedAdvanceTime()
{
    if (m_FixedAdvanceList.empty())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    m_FixedDeltaTime = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    RunJobForEachInBlocks(&FixedAdvanceJobForEach, m_FixedAdvanceList.data(), (int)m_FixedAdvanceList.size(), kControllersPerJob);
}

DirectorManager& GetDirectorManager()
{
    return *s_Manager;
}

DirectorManager* GetDirectorManagerPtr()
{
    return s_Manager;
}

void CreateDirectorManager()
{
    s_Manager = DERUD_NEW(DirectorManager, kMemDirector)();
    s_Manager->InstallPlayerLoopCallbacks();
}

void DestroyDirectorManager()
{
    if (s_Manager == nullptr)
        return;
    s_Manager->RemovePlayerLoopCallbacks();
    DERUD_DELETE(s_Manager, kMemDirector);
    s_Manager = nullptr;
}
