/*
 * Generates the fuzz harness entry that calls FuzzImageDecode with arbitrary input bytes.
 */
#include "Runtime/Graphics/Fuzz/ImageFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

DERUD_FUZZ_HARNESS(imagefuzz::FuzzImageDecode)
