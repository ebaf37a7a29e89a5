// Script API costs beside their anchors, each pair in one run:
// - Time.deltaTime against an internal call that returns a constant (Application.isEditor):
//   the time manager lookup should stay within 1.3x of the bare call;
// - Resources.Load of a loaded asset from script code against the native LoadResourceByPath
//   (the binding's conversions and wrapper: at most 2x);
// - Debug.Log with one script handler against Debug.Log with the forwarder off (at most 2x).
// One invocation runs a C# loop of kCallsPerInvocation calls.

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Resources/ResourceManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/TextAsset.h"
#include "bindings/ApplicationBindings.h"
#include "bindings/Benchmarks/BindingsBenchmarkRuntime.h"

namespace
{
const int kCallsPerInvocation = 1000;
const char kResourcePath[] = "bench/text";

ScriptingMethod LoopMethod(const char* name, int parameters)
{
    EnsureBindingsBenchmarkRuntime();
    ScriptingClass* loops = scripting_class_from_fullname("ApplicationBenchmarks", "DerudTests", "ApplicationBenchmarkLoops");
    return loops != nullptr ? scripting_class_get_method_from_name(loops, name, parameters) : ScriptingMethod();
}

void CallOnce(const char* name)
{
    ScriptingMethod method = LoopMethod(name, 0);
    if (!method)
        return;
    ScriptingInvocation invocation(method);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
}

void EnsureTimeManager()
{
    if (GetTimeManagerPtr() == nullptr)
        SetManagerPtrInContext(ManagerContext::kTimeManager, CreateObjectFromCode<TimeManager>());
}

// One text asset in the resource table under kResourcePath.
void EnsureResource()
{
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
    {
        manager = CreateObjectFromCode<ResourceManager>();
        SetManagerPtrInContext(ManagerContext::kResourceManager, manager);
    }
    if (manager->GetPathRange(kResourcePath).first == manager->GetPathRange(kResourcePath).second)
    {
        TextAsset* asset = CreateObjectFromCode<TextAsset>();
        manager->AddAsset(kResourcePath, PPtr<Object>(asset->GetInstanceID()));
    }
}

template <class AddArguments>
void RunLoop(benchmark::State& state, const char* loop, int parameters, AddArguments add)
{
    ScriptingMethod method = LoopMethod(loop, parameters);
    if (!method)
    {
        state.SkipWithError("probe loop not found");
        return;
    }
    ScriptingInvocation invocation(method);
    add(invocation.arguments);
    RunScriptLoop(state, invocation, kCallsPerInvocation);
}

void AddCount(ScriptingArguments& arguments)
{
    arguments.AddInt(kCallsPerInvocation);
}

void BM_TimeDeltaTimeFromScript(benchmark::State& state)
{
    EnsureTimeManager();
    RunLoop(state, "DeltaTimeTimes", 1, AddCount);
}
BENCHMARK(BM_TimeDeltaTimeFromScript);

void BM_AnchorEmptyInternalCallFromScript(benchmark::State& state)
{
    RunLoop(state, "EmptyInternalCallTimes", 1, AddCount);
}
BENCHMARK(BM_AnchorEmptyInternalCallFromScript);

void BM_ResourcesLoadFromScript(benchmark::State& state)
{
    EnsureResource();
    RunLoop(state, "LoadTimes", 2, [](ScriptingArguments& arguments) {
        arguments.AddString(kResourcePath);
        arguments.AddInt(kCallsPerInvocation);
    });
}
BENCHMARK(BM_ResourcesLoadFromScript);

void BM_AnchorLoadResourceByPath(benchmark::State& state)
{
    EnsureBindingsBenchmarkRuntime();
    EnsureResource();
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerInvocation; ++i)
            benchmark::DoNotOptimize(LoadResourceByPath(kResourcePath, 49));
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerInvocation);
}
BENCHMARK(BM_AnchorLoadResourceByPath);

void BM_DebugLogWithScriptHandler(benchmark::State& state)
{
    ScopedLogCapture quiet;
    CallOnce("AddLogHandler");
    RunLoop(state, "LogTimes", 1, AddCount);
    CallOnce("RemoveLogHandler");
}
BENCHMARK(BM_DebugLogWithScriptHandler);

void BM_AnchorDebugLogWithoutHandlers(benchmark::State& state)
{
    EnsureBindingsBenchmarkRuntime();
    ScopedLogCapture quiet;
    Application_CUSTOM_SetLogCallbackDefined(0);
    RunLoop(state, "LogTimes", 1, AddCount);
}
BENCHMARK(BM_AnchorDebugLogWithoutHandlers);
}
