#pragma once

// Starts the script runtime with the engine assembly and every probe assembly on first use and
// keeps it until the process ends (the runtime starts once per process); does nothing when it
// is running already. Main thread; every benchmark of BindingsBenchmarks calls it first.
void EnsureBindingsBenchmarkRuntime();
