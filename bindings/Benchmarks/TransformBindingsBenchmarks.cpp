// transform.position from script code: one invocation runs a C# loop of N property reads or
// writes, so the per-item figure is the cost of one script-side property access through its
// internal call into the engine transform (plus the loop's own few instructions).

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "bindings/Benchmarks/BindingsBenchmarkRuntime.h"

namespace
{
const int kCallsPerInvocation = 1000;

ScriptingMethod LoopMethod(const char* name)
{
    EnsureBindingsBenchmarkRuntime();
    ScriptingClass* loops = scripting_class_from_fullname("TransformBenchmarks", "DerudTests", "TransformBenchmarkLoops");
    if (loops == nullptr)
        return ScriptingMethod();
    return scripting_class_get_method_from_name(loops, name, 2);
}

// A transform one level below a root, so the world position goes through a parent's matrix as
// in a real scene.
struct BenchmarkHierarchy
{
    Derud::GameObject* root = &CreateGameObject("root", "Transform", nullptr);
    Derud::GameObject* child = &CreateGameObject("child", "Transform", nullptr);

    BenchmarkHierarchy()
    {
        Transform& rootTransform = *static_cast<Transform*>(root->QueryComponentTransform());
        rootTransform.SetPosition(Vector3f(1, 2, 3));
        ChildTransform().SetParent(&rootTransform, Transform::kKeepLocalPose);
    }
    ~BenchmarkHierarchy()
    {
        DestroyObjectHighLevel(child);
        DestroyObjectHighLevel(root);
    }
    Transform& ChildTransform() const { return *static_cast<Transform*>(child->QueryComponentTransform()); }
};

void RunLoop(benchmark::State& state, const char* loop)
{
    ScriptingMethod method = LoopMethod(loop);
    if (!method)
    {
        state.SkipWithError("probe loop not found");
        return;
    }
    BenchmarkHierarchy hierarchy;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(&hierarchy.ChildTransform()));
    invocation.arguments.AddInt(kCallsPerInvocation);
    RunScriptLoop(state, invocation, kCallsPerInvocation);
}

void BM_TransformPositionGetFromScript(benchmark::State& state)
{
    RunLoop(state, "GetPositionTimes");
}
BENCHMARK(BM_TransformPositionGetFromScript);

void BM_TransformPositionSetFromScript(benchmark::State& state)
{
    RunLoop(state, "SetPositionTimes");
}
BENCHMARK(BM_TransformPositionSetFromScript);
}
