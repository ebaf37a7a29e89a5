#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Director/Core/DirectorStage.h"

class DirectorPlayer;
class Playable;
class PlayableController;

// One binding of a controller as the manager schedules it: a prepare job (with the topology hash
// seen last, written only by the job that runs it) or a process job.
struct DirectorJob
{
    PlayableController* controller;
    DirectorPlayer* player;
    int port;
    Playable* root;
    uint64_t lastTopologyHash;
};

typedef void (*DirectorStageCallback)(const dynamic_array<DirectorJob, 8>& jobs);

// A stage in which a player processes its graph, and what it does there.
struct StageDesc
{
    DirectorStageCallback callback;
    DirectorStage stage;
};

// The jobs of one stage that share a callback: the callback runs once per stage with all of them.
struct ProcessFrameJobGroup
{
    DirectorStageCallback callback = nullptr;
    dynamic_array<DirectorJob, 8> jobs{kMemDirector};
};
