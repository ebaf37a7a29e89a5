#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Director/Core/DirectorStage.h"
#include "Runtime/Director/DirectorJob.h"
#include "Runtime/Director/DirectorScriptMethods.h"

class AtomicStack;
class DirectorPlayer;
class Playable;
class PlayableController;

// Runs every playing controller's graph in the player loop: advances their time on worker jobs
// (once per frame, or in every fixed step for those prepared in the fixed-update stage), runs
// their prepare passes in their prepare stage (on workers when the graph holds no script code)
// and calls the players' process callbacks once per stage with all of their jobs. Owns the list
// of playables created for script objects and the queues that insert and destroy playables and
// remove controllers.
//
// Main thread for every list; the queues are lock-free stacks, so playables may be scheduled for
// insertion or destruction and controllers for removal from any thread. No job outlives the
// stage or advance that scheduled it.
class DirectorManager
{
public:
    DirectorManager();
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    // Fills the director's player-loop slots and the world-destroyed and exit-play-mode
    // callbacks; Cleanup empties them. Called when the director's classes initialise.
    void InstallPlayerLoopCallbacks();
    void RemovePlayerLoopCallbacks();

    // Atomic; the first id after start-up is 1. 32-bit on purpose: a node's address does not fit.
    int32_t GenerateUniqueId();

    void AddToManager(PlayableController* controller);
    void RemoveFromManager(PlayableController* controller);
    void RemoveFromManager(DirectorPlayer* player);
    void ScheduleForRemoval(PlayableController* controller);
    void ScheduleForInsertion(Playable* playable);
    void ScheduleForDestruction(Playable* playable);
    void ReleaseResourcesCreatedViaScripting(bool worldDestroyed);
    // Empties the script object's node field in one step and returns what it held: of two
    // threads releasing the same object only one gets the node. Any thread.
    static Playable* TakeNodeFromScript(ScriptingObject* instance);

    void ExecuteStage(DirectorStage stage);
    void OnAdvanceTime();
    void OnFixedAdvanceTime();

    // The steps of the current advance, read by the advance jobs.
    float GetDeltaTime() const { return m_DeltaTime; }
    float GetDspTime() const { return m_DspTime; }
    float GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    float GetFixedDeltaTime() const { return m_FixedDeltaTime; }

    // Diagnostics and tests.
    int GetAdvanceCount() const { return (int)m_AdvanceList.size(); }
    int GetFixedAdvanceCount() const { return (int)m_FixedAdvanceList.size(); }
    int GetPrepareJobCount(DirectorStage stage) const
    {
        return (int)(m_WorkerPrepareJobs[stage].size() + m_MainThreadPrepareJobs[stage].size());
    }
    const std::vector<ProcessFrameJobGroup>& GetProcessGroups(DirectorStage stage) const { return m_ProcessGroups[stage]; }
    const dynamic_array<Playable*>& GetScriptedPlayables() const { return m_ScriptedPlayables; }
    bool IsScriptedPlayable(const Playable* playable) const;
    // What every stage does first: frees the controllers queued for removal that were destroyed
    // (they let go of their roots), then inserts the playables queued since and destroys the
    // released ones.
    void TakeQueues();

    // The script methods of script playables; installed as the playables' script host while the
    // manager exists.
    DirectorScriptMethods& GetScriptMethods() { return m_ScriptMethods; }

    // Observers for tests: called with every playable scheduled for destruction (after its
    // script object's native pointer was cleared) and when the method cache is emptied.
    typedef void (*PlayableWrapperHook)(Playable* playable);
    typedef void (*ScriptCacheHook)();
    void SetScriptHooks(PlayableWrapperHook clearWrapper, ScriptCacheHook clearMethodCache);

    // The advance step of a controller for its update mode (0 for unknown modes).
    float StepForMode(int mode) const;

private:
    typedef dynamic_array<DirectorJob, 8> JobList;

    void StopPlayableControllersScheduledForRemoval();
    void InsertPendingPlayables();
    void DestroyPendingPlayables();
    void RemoveJobsOf(PlayableController* controller, JobList& jobs);
    static void PrepareFrameFunc(DirectorJob& job);
    static void PrepareJobForEach(void* userData, unsigned index);
    static void AdvanceJobForEach(void* userData, unsigned index);
    static void FixedAdvanceJobForEach(void* userData, unsigned index);

    JobList m_WorkerPrepareJobs[kDirectorStageCount];
    JobList m_MainThreadPrepareJobs[kDirectorStageCount];
    std::vector<ProcessFrameJobGroup> m_ProcessGroups[kDirectorStageCount];
    dynamic_array<PlayableController*> m_AdvanceList;
    dynamic_array<PlayableController*> m_FixedAdvanceList;
    dynamic_array<Playable*> m_ScriptedPlayables;

    AtomicStack* m_PlayablesBeingAdded;
    AtomicStack* m_PlayablesBeingRemoved;
    AtomicStack* m_ControllersScheduledForRemoval;
    std::atomic<int32_t> m_NextUniqueId{0};

    float m_DeltaTime = 0.0f;
    float m_DspTime = 0.0f;
    float m_UnscaledDeltaTime = 0.0f;
    float m_FixedDeltaTime = 0.0f;

    DirectorScriptMethods m_ScriptMethods;
    PlayableWrapperHook m_ClearWrapper = nullptr;
    ScriptCacheHook m_ClearMethodCache = nullptr;
};

// The one manager (created when the director's classes initialise). Creating it again while it
// exists is an error the caller avoids; tests make their own through the scoped helper.
DirectorManager& GetDirectorManager();
DirectorManager* GetDirectorManagerPtr();
void CreateDirectorManager();
void DestroyDirectorManager();
