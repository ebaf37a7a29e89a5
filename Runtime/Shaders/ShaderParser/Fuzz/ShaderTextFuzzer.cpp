/*
 * Plugs the shader text parse check into the shared fuzz harness macro.
 */
#include "Runtime/Shaders/ShaderParser/Fuzz/ShaderTextFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

DERUD_FUZZ_HARNESS(shadertextfuzz::FuzzShaderText)
