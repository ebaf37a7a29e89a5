/*
 * Hands the round-trip check of both readers to the fuzz harness.
 */
#include "External/ProceduralMaterials/Fuzz/AssemblyFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

DERUD_FUZZ_HARNESS(assemblyfuzz::FuzzAssemblyAndLinked)
