// Cost of crossing the boundary: one call of an empty script method through the invocation
// layer, and one internal call from script code into an empty native body.

#include <string>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Benchmarks/ScriptingBenchmarkRuntime.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
void NativeEmpty()
{
}

void RegisterBenchmarkCalls()
{
    scripting_add_internal_call("DerudTests.NativeCalls::NativeEmpty", (const void*)&NativeEmpty);
}
InternalCallRegistration sCalls(&RegisterBenchmarkCalls);

MonoManager* Runtime()
{
    return ScriptingBenchmarkManagerWith("ScriptingTestAssembly.dll");
}

ScriptingClass* TestClass(const char* name)
{
    Runtime();
    return scripting_class_from_fullname("ScriptingTestAssembly", "DerudTests", name);
}

void BM_InvokeEmptyScriptMethod(benchmark::State& state)
{
    ScriptingMethod empty = scripting_class_get_method_from_name(TestClass("Invocation"), "Empty", 0);
    ScriptingInvocationNoArgs invocation(empty);
    ScriptingException* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke(&exception));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvokeEmptyScriptMethod);

void BM_InvokeWithTwoIntArguments(benchmark::State& state)
{
    ScriptingMethod add = scripting_class_get_method_from_name(TestClass("Invocation"), "Add", 2);
    ScriptingException* exception = nullptr;
    for (auto _ : state)
    {
        ScriptingInvocation invocation(add);
        invocation.arguments.AddInt(1);
        invocation.arguments.AddInt(2);
        benchmark::DoNotOptimize(invocation.Invoke<int>(&exception));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvokeWithTwoIntArguments);

// One invocation runs a script loop of 1000 internal calls: the per-item figure is the cost of
// one call from script code into native code.
void BM_InternalCallFromScript(benchmark::State& state)
{
    const int callsPerInvocation = 1000;
    ScriptingInvocation invocation(scripting_class_get_method_from_name(TestClass("NativeCalls"), "CallNativeEmptyTimes", 1));
    invocation.arguments.AddInt(callsPerInvocation);
    ScriptingException* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke(&exception));
    state.SetItemsProcessed(state.iterations() * callsPerInvocation);
}
BENCHMARK(BM_InternalCallFromScript);
}
