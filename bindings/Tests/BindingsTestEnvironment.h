#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingHandles.h"

// The test program starts the runtime once (BindingsTestEnvironment.cpp), loads VuzerAroved.dll
// and every probe assembly of Tests/Assemblies, and offers these calls into the probe class DerudTests.MathProbe.
namespace bindings_test
{
// MathProbe.Run(op, inputs) as floats; fails the test on a script exception.
std::vector<float> Run(const char* op, const std::vector<float>& inputs);
// MathProbe.Text(op, inputs, format); format nullptr passes null.
std::string Text(const char* op, const std::vector<float>& inputs, const char* format = nullptr);
// MathProbe.NaNSelfComparisons().
std::vector<float> NaNSelfComparisons();
// Number of log entries whose message contains the fragment since the last Reset.
int LoggedCount(const std::string& fragment);
void ResetLog();
// The image of VuzerAroved.dll as loaded by the manager.
ScriptingImage* EngineImage();

// Calls shared by every probe class (MathProbe, GeometryProbe, ColorProbe ...): each has a
// static Run(string op, float[] inputs) returning float[] and Text(string op, float[] inputs,
// string text) returning a string. Both fail the test on a script exception.
ScriptingArray* FloatArray(const std::vector<float>& values);
std::vector<float> Floats(ScriptingObject* result);
std::vector<float> RunProbe(ScriptingMethod run, const char* op, const std::vector<float>& inputs);
std::string TextProbe(ScriptingMethod text, const char* op, const std::vector<float>& inputs, const char* argument);

// One table row of a probe test: the probe's result for op and inputs against the expected
// floats, bit-exact when tolerance is 0 (NaN matches NaN).
struct ProbeCase
{
    const char* op;
    std::vector<float> inputs;
    std::vector<float> expected;
    float tolerance;
};
void PrintTo(const ProbeCase& c, std::ostream* os);
void ExpectFloats(const std::vector<float>& expected, const std::vector<float>& actual, float tolerance, const char* op);
}
