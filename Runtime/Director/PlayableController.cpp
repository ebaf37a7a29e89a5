/*
 * Keeps the clock and bindings of a graph and decides when the manager runs it. Bind holds a root
 * and records its player, port and first topology hash, Play registers the controller unless its
 * mode is manual, Tick moves the time, and PrepareFrame walks a graph with the resulting frame
 * data. Stop only queues the removal, and the pending flag then tells Destroy whether the manager
 * or the controller itself does the freeing.
 */
#include "Runtime/Director/PlayableController.h"

#include <atomic>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/RecursivePlayableTraverser.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"

PlayableController::PlayableController()
    : m_UpdateMode(kDspTimeMode), m_Players(kMemDirector), m_TopologyHashes(kMemDirector),
      m_Ports(kMemDirector), m_PrepareStage(kDirectorUpdate), m_Playing(false), m_Destroyed(false), m_RemovalPending(false),
      m_UserDataHandle(0)
{
    m_FrameData.timeScale = 0.0f;
    m_FrameData.multithreadable = true;
}

PlayableController::~PlayableController()
{
    scripting_gchandle_free(m_UserDataHandle);
}

void PlayableController::Bind(Playable* root, DirectorPlayer* player, int port, ScriptingObject* userData)
{
    if (root == nullptr)
    {
        ErrorString("The playable you are trying to bind is null.");
        return;
    }
    if (player == nullptr)
    {
        ErrorString("The player you are trying to bind is null.");
        return;
    }
    // A root whose output is taken logs it; the binding is made all the same.
    Playable::Connect(root, kControllerOutputMarker, -1, -1);
    m_Players.push_back(player);
    // Counted after Connect: a root that had no output and gained one here gets port 0.
    m_Ports.push_back(port < 0 ? root->GetOutputCount() - 1 : port);
    m_Roots.emplace_back(root);

    m_FrameData.updateId = 0;
    // There is one handle for all bindings, so the latest Bind decides the user data.
    scripting_gchandle_free(m_UserDataHandle);
    m_UserDataHandle = scripting_gchandle_new(userData);

    RecursivePlayableTraverser traverser;
    traverser.visitor = &RecursivePlayableTraverser::PrepareFrameVisitor;
    traverser.includePlayingAtZeroWeight = true;
    // This first walk supplies the starting topology hash and tells whether the graph may be
    // prepared on workers.
    traverser.Traverse(m_FrameData, root, nullptr, nullptr, 0, nullptr, 1.0f);
    m_FrameData.multithreadable = traverser.multithreadable;
    m_TopologyHashes.push_back(traverser.topologyHash);
}

void PlayableController::Play()
{
    if (m_Playing)
        return;
    // Frame data takes the user data here and not in Bind, so an object bound during play is seen
    // only after the next start.
    m_FrameData.userData = scripting_gchandle_get_target(m_UserDataHandle);
    if (m_UpdateMode != kManualMode)
        GetDirectorManager().AddToManager(this);
    m_Playing = true;
}

void PlayableController::Stop()
{
    if (!m_Playing)
        return;
    m_Playing = false;
    DirectorManager* manager = GetDirectorManagerPtr();
    if (manager != nullptr && !m_RemovalPending)
    {
        // Stop, Play and Stop again before the manager empties its queue must not push the
        // controller twice; the second Stop finds the flag set.
        m_RemovalPending = true;
        manager->ScheduleForRemoval(this);
    }
}

// A controller in the manager's removal queue is freed by the manager when it processes the
// removal; one that is not (never played, or no manager any more) is freed here.
void PlayableController::Destroy()
{
    m_Destroyed = true;
    scripting_gchandle_free(m_UserDataHandle);
    // The destructor frees the handle again, so a stale value would be freed twice.
    m_UserDataHandle = 0;
    Stop();
    // Also right after an earlier Stop: the flag is still set then, and the manager does the
    // freeing. Nothing may touch the object after this line.
    if (!m_RemovalPending)
        DERUD_DELETE(this, kMemDirector);
}

void PlayableController::Tick(float deltaTime)
{
    // A topology change marked during one update lasts until the next Tick.
    m_FrameData.flags = 0;
    const TimeManager* time = GetTimeManagerPtr();
    m_FrameData.timeScale = time != nullptr ? time->GetTimeScale() : 1.0f;
    ++m_FrameData.updateId;
    // Saved before the step: from time 2.0 with a delta of 0.5, lastTime becomes 2.0 and time 2.5.
    m_FrameData.lastTime = m_FrameData.time;
    m_FrameData.time += (double)deltaTime;
}

void PlayableController::PrepareFrame(Playable* root, uint64_t& topologyHash)
{
    RecursivePlayableTraverser traverser;
    traverser.visitor = &RecursivePlayableTraverser::PrepareFrameVisitor;
    traverser.includePlayingAtZeroWeight = true;
    traverser.Traverse(m_FrameData, root, nullptr, nullptr, 0, nullptr, 1.0f);
    topologyHash = traverser.topologyHash;
}

void PlayableController::MarkTopologyChanged()
{
    // Relaxed order is enough, as the flag publishes no other data; the atomic or keeps bits set
    // by other jobs.
    std::atomic_ref<uint32_t>(m_FrameData.flags).fetch_or(FrameData::kTopologyChanged, std::memory_order_relaxed);
}

void PlayableController::SetPrepareStage(DirectorStage stage)
{
    // Fixed during play, because the manager files prepare jobs by stage.
    if (!m_Playing)
        m_PrepareStage = stage;
}

void PlayableController::SetTimeUpdateMode(DirectorUpdateMode mode)
{
    DirectorManager* manager = GetDirectorManagerPtr();
    // Switching to another mode only stores it; registering is left to Play.
    if (mode == kManualMode && manager != nullptr)
        manager->RemoveFromManager(this);
    m_UpdateMode = mode;
}

void PlayableController::GetBindingInfo(dynamic_array<DirectorPlayer*>& players, dynamic_array<Playable*>& roots,
                                        dynamic_array<int>& ports) const
{
    // Old contents are replaced, and index i means the same binding in all three arrays.
    players = m_Players;
    roots.clear();
    for (Playable* root : m_Roots)
        roots.push_back(root);
    ports = m_Ports;
}

bool PlayableController::BindsPlayer(const DirectorPlayer* player) const
{
    for (const DirectorPlayer* bound : m_Players)
        if (bound == player)
            return true;
    return false;
}
