#pragma once

#include "Runtime/Scripting/Benchmarks/ScriptingBenchmarkRuntime.h"

// The object model and script runtime of this test program: started by the first test that
// needs engine objects and kept until the program ends (they start once per process), with the
// tests' script behaviours (IMGUITestScripts.dll) loaded. Main thread.
inline constexpr char kIMGUITestScripts[] = "IMGUITestScripts.dll";

inline MonoManager* IMGUITestRuntime()
{
    return ScriptingBenchmarkManagerWith(kIMGUITestScripts);
}
