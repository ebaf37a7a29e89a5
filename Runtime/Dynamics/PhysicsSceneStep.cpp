#include "Runtime/Dynamics/PhysicsSceneStep.h"

#include "External/PhysicsSDK/Cloth.h"
#include "External/PhysicsSDK/Scene.h"
#include "Runtime/Jobs/JobSystem.h"

#include <atomic>

namespace
{
// The step's continuation. Its done flag is the one value a worker and the waiting main thread
// share; it is set last, from release(), after which the worker no longer touches the task.
class SceneCompletionTask : public PhysicsSDK::LightCpuTask
{
public:
    void run() override {}
    void release() override
    {
        LightCpuTask::release();
        m_Done.store(true, std::memory_order_release);
    }
    const char* getName() const override { return "Completion Task"; }

    void Prepare(PhysicsSDK::TaskManager& taskManager)
    {
        m_Done.store(false, std::memory_order_relaxed);
        setContinuation(taskManager, nullptr);
    }
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_Done{false};
};

SceneCompletionTask s_SceneCompletionTask;
SceneCompletionTask s_ClothCompletionTask;

template<class SceneType>
void StepWhileHelping(SceneType& scene, float dt, SceneCompletionTask& completion)
{
    completion.Prepare(*scene.getTaskManager());
    scene.simulate(dt, &completion, nullptr, 0, true);
    completion.removeReference();
    while (!completion.IsDone())
        ExecuteOneJobQueueJob();
    scene.fetchResults(true);
}
}

void SimulateAndFetchResults(PhysicsSDK::Scene& scene, float dt)
{
    StepWhileHelping(scene, dt, s_SceneCompletionTask);
}

void SimulateAndFetchResults(PhysicsSDK::ClothScene& scene, float dt)
{
    StepWhileHelping(scene, dt, s_ClothCompletionTask);
}
