#pragma once
// Hands the physics SDK's tasks to the engine's job queue: each task runs as one job that runs
// it and then releases it. Nobody waits on the job's fence; the scene's completion task tells
// when the work is done. Without a job queue the task runs at once on the calling thread.

#include "External/PhysicsSDK/Task.h"

class PhysicsJobDispatcher : public PhysicsSDK::CpuDispatcher
{
public:
    void submitTask(PhysicsSDK::BaseTask& task) override;
    uint32_t getWorkerCount() const override;
};
