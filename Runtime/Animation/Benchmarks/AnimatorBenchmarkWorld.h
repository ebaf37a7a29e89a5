#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "Runtime/Animation/Tests/ControllerTestSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"

// What the animator benchmarks' scenes stand on: the object model on one job worker and a time
// manager that steps every frame by 1/30 s whatever the clock says. A scene holds one as its
// first member, so that it is made before the scene's objects and goes after them.
class AnimatorBenchmarkWorld
{
public:
    static constexpr int kCaptureFramerate = 30;

    AnimatorBenchmarkWorld()
    {
        m_Model = std::make_unique<ScopedObjectModel>(controllertest::ModelOptions());
        CreateJobQueue("Derud Job System", "Worker Thread", 1);
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        m_Time->SetCaptureFramerate(kCaptureFramerate);
    }
    ~AnimatorBenchmarkWorld()
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroyJobQueue();
        m_Model.reset();
    }
    AnimatorBenchmarkWorld(const AnimatorBenchmarkWorld&) = delete;
    AnimatorBenchmarkWorld& operator=(const AnimatorBenchmarkWorld&) = delete;

    // The director's time advance and its animation-begin and animation-end stages.
    void DirectorFrame()
    {
        m_Time->Update();
        DirectorManager& director = GetDirectorManager();
        director.OnAdvanceTime();
        director.ExecuteStage(kDirectorUpdateAnimationBegin);
        director.ExecuteStage(kDirectorUpdateAnimationEnd);
    }

private:
    std::unique_ptr<ScopedObjectModel> m_Model;
    TimeManager* m_Time = nullptr;
};

// Times one kind of frame of a scene made once for the whole run (the anchor and the measured
// frame share it).
template<class Scene>
void RunSceneFrames(benchmark::State& state, void (Scene::*frame)())
{
    static Scene scene;
    for (auto _ : state)
        (scene.*frame)();
}
