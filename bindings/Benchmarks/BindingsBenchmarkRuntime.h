#pragma once

// Starts the script runtime with the engine assembly and every probe assembly on first use and
// keeps it until the process ends (the runtime starts once per process); does nothing when it
// is running already. Main thread; every benchmark of BindingsBenchmarks calls it first.
void EnsureBindingsBenchmarkRuntime();

namespace benchmark
{
class State;
}
class ScriptingInvocation;

// Runs the invocation (a C# loop of callsPerInvocation calls, its arguments set) once per
// benchmark iteration and reports items per call; a loop that throws marks the benchmark failed.
void RunScriptLoop(benchmark::State& state, ScriptingInvocation& invocation, int callsPerInvocation);
