/*
 * Registers FuzzMuscleClip as the entry point of this fuzz harness.
 */
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"
#include "Runtime/dizozud/animation/Fuzz/MuscleClipFuzzEntries.h"

DERUD_FUZZ_HARNESS(musclefuzz::FuzzMuscleClip)
