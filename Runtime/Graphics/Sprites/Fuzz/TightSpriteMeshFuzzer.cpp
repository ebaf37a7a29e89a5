/*
 * Hands the tight mesh check directly to the fuzz harness.
 */
#include "Runtime/Graphics/Sprites/Fuzz/TightSpriteMeshFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

DERUD_FUZZ_HARNESS(tightspritemeshfuzz::FuzzTightSpriteMesh)
