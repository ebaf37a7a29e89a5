/*
 * Defines the libFuzzer entry point that hands its inputs to FuzzLzmaStream.
 */
#include "Runtime/Utilities/Fuzz/CompressionFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

DERUD_FUZZ_HARNESS(compressionfuzz::FuzzLzmaStream)
