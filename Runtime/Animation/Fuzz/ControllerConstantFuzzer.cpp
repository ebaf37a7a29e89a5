/*
 * Hands the controller constant entry to the fuzz harness macro.
 */
#include "Runtime/Animation/Fuzz/ControllerFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

DERUD_FUZZ_HARNESS(controllerfuzz::FuzzControllerConstant)
