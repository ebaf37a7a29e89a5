#pragma once

#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingHandles.h"

// The test program starts the runtime once (BindingsTestEnvironment.cpp), loads VuzerAroved.dll
// and MathBindingsTests.dll, and offers these calls into the probe class DerudTests.MathProbe.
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
}
