/*
 * Hands the scene description fuzz entry to the harness macro.
 */
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"
#include "Tools/DataBuilder/Fuzz/DataDescriptionFuzzEntries.h"

DERUD_FUZZ_HARNESS(descriptionfuzz::FuzzSceneDescription)
