/*
 * Plugs the record-loading check into the shared fuzz harness macro.
 */
#include "Runtime/Shaders/ShaderParser/Fuzz/GpuProgramBlobFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

DERUD_FUZZ_HARNESS(gpuprogramfuzz::FuzzGpuProgramBlob)
