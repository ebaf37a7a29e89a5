/*
 * Lets a behaviour play one graph by handing the work to a controller that Play creates and Stop
 * destroys. Play sets the update mode and prepare stage before it binds and starts, because the
 * controller reads its mode on starting and ignores stage changes while it plays. The process
 * callback receives jobs and walks each job's graph from its root. Without a controller, setting
 * the time does nothing and reading it gives 0.
 */
#include "Runtime/Director/DirectorPlayer.h"

#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/RecursivePlayableTraverser.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_REGISTER_CLASS(DirectorPlayer, DirectorPlayer, &DirectorPlayer::InitializeClass, nullptr,
                         &DirectorPlayer::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(DirectorPlayer)

DirectorPlayer::DirectorPlayer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_Controller(nullptr)
{
}

DirectorPlayer::~DirectorPlayer()
{
    // Inside a destructor this resolves to this class's own Stop, not to a derived override.
    Stop();
}

// The director's classes come up with the manager, which then owns the player-loop slots.
void DirectorPlayer::InitializeClass()
{
    if (GetDirectorManagerPtr() == nullptr)
        CreateDirectorManager();
}

void DirectorPlayer::CleanupClass()
{
    DestroyDirectorManager();
}

void DirectorPlayer::MainThreadCleanup()
{
    // Runs before Stop, while the controller and its bindings still exist.
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->RemoveFromManager(this);
    Stop();
    Super::MainThreadCleanup();
}

void DirectorPlayer::GetStages(dynamic_array<StageDesc>& stages)
{
    stages.push_back(StageDesc{&DirectorPlayer::OnProcessStage, kDirectorUpdate});
}

void DirectorPlayer::PostProcessTopologyChangeMultithreaded(const FrameData&, Playable*, int)
{
}

void DirectorPlayer::SetTimeUpdateMode(DirectorUpdateMode)
{
}

void DirectorPlayer::SetTime(double time)
{
    if (m_Controller != nullptr)
        m_Controller->SetTime(time);
}

double DirectorPlayer::GetTime() const
{
    return m_Controller != nullptr ? m_Controller->GetTime() : 0.0;
}

void DirectorPlayer::Play(Playable* root, ScriptingObject* userData)
{
    Stop();
    m_Controller = DERUD_NEW(PlayableController, kMemDirector)();
    m_Controller->SetTimeUpdateMode(GetTimeUpdateMode());
    SetPrepareStage();
    // Port -1 makes Bind take the root's last output: with 3 outputs, port 2.
    m_Controller->Bind(root, this, -1, userData);
    m_Controller->Play();
}

// The manager frees the destroyed controller when it processes the removal.
void DirectorPlayer::Stop()
{
    if (m_Controller == nullptr)
        return;
    m_Controller->Destroy();
    // Destroy may already have freed the controller, so the pointer must not survive it; a second
    // Stop then returns early.
    m_Controller = nullptr;
}

void DirectorPlayer::SetPrepareStage()
{
    if (m_Controller != nullptr)
        m_Controller->SetPrepareStage(kDirectorUpdate);
}

void DirectorPlayer::OnProcessStage(const dynamic_array<DirectorJob, 8>& jobs)
{
    for (const DirectorJob& job : jobs)
    {
        RecursivePlayableTraverser traverser;
        traverser.visitor = &RecursivePlayableTraverser::ProcessVisitor;
        // Unlike the prepare walk, this one leaves out playables that play at zero weight.
        traverser.includePlayingAtZeroWeight = false;
        traverser.Traverse(job.controller->GetFrameData(), job.root, nullptr, job.player, job.port, nullptr, 1.0f);
    }
}
