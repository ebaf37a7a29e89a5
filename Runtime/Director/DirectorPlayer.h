#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Director/DirectorJob.h"
#include "Runtime/Director/DirectorUpdateMode.h"
#include "Runtime/GameCode/Behaviour.h"

struct FrameData;
struct ScriptingObject;
class Playable;
class PlayableController;

// A behaviour that plays one graph (class 320, abstract). It owns at most one controller, says in
// which stages it processes its graph and what it does there. Main thread, except
// PostProcessTopologyChangeMultithreaded, which runs on whichever thread prepared the graph.
class DirectorPlayer : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(DirectorPlayer, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    DirectorPlayer(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    ~DirectorPlayer() override;

public:
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void MainThreadCleanup() override;

    // The base player processes its graph in the update stage.
    virtual void GetStages(dynamic_array<StageDesc>& stages);
    virtual void PostProcessTopologyChangeMultithreaded(const FrameData& frame, Playable* root, int port);
    virtual void SetTimeUpdateMode(DirectorUpdateMode mode);
    virtual DirectorUpdateMode GetTimeUpdateMode() const { return kScaledTimeMode; }
    virtual void SetTime(double time);
    virtual double GetTime() const;
    // Replaces any previous controller with a new one bound to root.
    virtual void Play(Playable* root, ScriptingObject* userData);
    virtual void Stop();
    virtual void SetPrepareStage();

    PlayableController* GetController() const { return m_Controller; }

    // The process pass of every job's graph from its root, parents before children.
    static void OnProcessStage(const dynamic_array<DirectorJob, 8>& jobs);

    static void InitializeClass();
    static void CleanupClass();

protected:
    PlayableController* m_Controller;
};

// Behaviour's fields, then alignment: the player keeps nothing of its own in files.
template<class TransferFunction>
void DirectorPlayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
}
