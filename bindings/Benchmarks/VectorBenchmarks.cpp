// Vector3 operations per second in script code: loops of script-side arithmetic, of
// normalisation, of Lerp and Distance, and of Slerp, which crosses into native code once per
// operation. Each benchmark runs one script call of a fixed number of loop steps per
// iteration and reports operations per second (the "ops" rate).

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "bindings/Benchmarks/BindingsBenchmarkRuntime.h"

namespace
{
const int kStepsPerCall = 100000;

ScriptingMethod Workload(const char* name)
{
    EnsureBindingsBenchmarkRuntime();
    ScriptingClass* klass = scripting_class_from_fullname("MathBenchmarks", "DerudBenchmarks", "VectorWorkloads");
    return klass != nullptr ? scripting_class_get_method_from_name(klass, name, 1) : ScriptingMethod();
}

// operationsPerStep: how many Vector3 operations one loop step of the workload performs.
void RunWorkload(benchmark::State& state, const char* name, int operationsPerStep)
{
    ScriptingMethod method = Workload(name);
    if (!method)
    {
        state.SkipWithError("workload not found");
        return;
    }
    for (auto _ : state)
    {
        ScriptingInvocation call(method);
        call.arguments.AddInt(kStepsPerCall);
        ScriptingException* exception = nullptr;
        benchmark::DoNotOptimize(call.Invoke(&exception));
        if (exception != nullptr)
        {
            state.SkipWithError("the workload threw");
            return;
        }
    }
    state.counters["ops"] = benchmark::Counter((double)state.iterations() * kStepsPerCall * operationsPerStep, benchmark::Counter::kIsRate);
}

void BM_Vector3Arithmetic(benchmark::State& state)
{
    RunWorkload(state, "Arithmetic", 4);
}
BENCHMARK(BM_Vector3Arithmetic)->Unit(benchmark::kMillisecond);

void BM_Vector3CrossNormalize(benchmark::State& state)
{
    RunWorkload(state, "CrossNormalize", 3);
}
BENCHMARK(BM_Vector3CrossNormalize)->Unit(benchmark::kMillisecond);

void BM_Vector3LerpDistance(benchmark::State& state)
{
    RunWorkload(state, "LerpDistance", 2);
}
BENCHMARK(BM_Vector3LerpDistance)->Unit(benchmark::kMillisecond);

void BM_Vector3SlerpInternalCall(benchmark::State& state)
{
    RunWorkload(state, "Slerp", 1);
}
BENCHMARK(BM_Vector3SlerpInternalCall)->Unit(benchmark::kMillisecond);
}
