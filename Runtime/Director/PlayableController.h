#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Director/Core/DirectorStage.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/Director/Core/HeldPlayable.h"
#include "Runtime/Director/DirectorUpdateMode.h"
#include "Runtime/Scripting/Types/ScriptingTypes.h"

class DirectorPlayer;

// The time keeper of a graph: its bindings (root, player, port), its frame data, the update mode
// that picks its step and the stage in which it is prepared. The four binding arrays stay
// parallel. Main thread, except Tick (its advance job) and the frame-data flags (prepare jobs).
// Allocated under the Director label; the manager frees a destroyed controller.
class PlayableController
{
public:
    PlayableController();
    ~PlayableController();
    PlayableController(const PlayableController&) = delete;
    PlayableController& operator=(const PlayableController&) = delete;

    void Bind(Playable* root, DirectorPlayer* player, int port, ScriptingObject* userData);
    void Play();
    void Stop();
    // The controller must not be used afterwards: it is freed now or by the manager.
    void Destroy();

    void SetTime(double time) { m_FrameData.time = time; }
    double GetTime() const { return m_FrameData.time; }
    void Tick(float deltaTime);
    // The prepare pass over the root; the topology hash it reached.
    void PrepareFrame(Playable* root, uint64_t& topologyHash);
    // Prepare jobs of several bindings may run at once: the flag is or-ed in atomically.
    void MarkTopologyChanged();

    void SetPrepareStage(DirectorStage stage);
    DirectorStage GetPrepareStage() const { return m_PrepareStage; }
    void SetTimeUpdateMode(DirectorUpdateMode mode);
    DirectorUpdateMode GetTimeUpdateMode() const { return m_UpdateMode; }

    void GetBindingInfo(dynamic_array<DirectorPlayer*>& players, dynamic_array<Playable*>& roots,
                        dynamic_array<int>& ports) const;
    int GetBindingCount() const { return (int)m_Roots.size(); }
    DirectorPlayer* GetPlayer(int binding) const { return m_Players[binding]; }
    Playable* GetRoot(int binding) const { return m_Roots[binding]; }
    int GetPort(int binding) const { return m_Ports[binding]; }
    uint64_t GetTopologyHash(int binding) const { return m_TopologyHashes[binding]; }
    bool BindsPlayer(const DirectorPlayer* player) const;

    const FrameData& GetFrameData() const { return m_FrameData; }
    bool IsPlaying() const { return m_Playing; }
    bool IsDestroyed() const { return m_Destroyed; }
    // The manager took the controller off its removal queue.
    void ClearRemovalPending() { m_RemovalPending = false; }

private:
    DirectorUpdateMode m_UpdateMode;
    dynamic_array<DirectorPlayer*> m_Players;
    // Held until the controller is freed: its jobs reach the roots until then.
    std::vector<HeldPlayable<Playable>> m_Roots;
    dynamic_array<uint64_t> m_TopologyHashes;
    dynamic_array<int> m_Ports;
    FrameData m_FrameData;
    DirectorStage m_PrepareStage;
    bool m_Playing;
    bool m_Destroyed;
    // In the manager's removal queue: queued once however often it is stopped, and then freed
    // only by the manager.
    bool m_RemovalPending;
    ScriptingGCHandle m_UserDataHandle;
};
