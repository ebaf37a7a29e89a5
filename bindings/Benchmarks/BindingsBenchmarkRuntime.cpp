/*
 * Starts the script runtime and probe assemblies at most once per process, then times script loops
 * by invoking one prepared call per benchmark iteration.
 */
#include "bindings/Benchmarks/BindingsBenchmarkRuntime.h"

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "bindings/Tests/BindingsTestAssemblies.h"

void EnsureBindingsBenchmarkRuntime()
{
    static const bool started = [] {
        if (IsScriptingRuntimeInitialized())
            return false;
        InitializeScriptingRuntimeFromMain(DERUD_MANAGED_DIR, DERUD_MANAGED_DIR, 0, nullptr);
        // Static so that the object model outlives this lambda, as the manager created on the next
        // line must.
        static ScopedObjectModel model;
        MonoManager* manager = CreateObjectFromCode<MonoManager>();
        manager->SetAssemblyNames(bindings_test::ProbeAssemblyPaths());
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        return true;
    }();
    (void)started;
}

void RunScriptLoop(benchmark::State& state, ScriptingInvocation& invocation, int callsPerInvocation)
{
    ScriptingException* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke(&exception));
    if (exception != nullptr)
        state.SkipWithError("the loop threw");
    // Items count script calls: 10 iterations of a 1000-call loop report 10,000 items.
    state.SetItemsProcessed(state.iterations() * callsPerInvocation);
}
