/*
 * Hands FuzzVertexData to the fuzz harness as its entry.
 */
#include "Runtime/Graphics/Mesh/VertexData/Fuzz/VertexDataFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

DERUD_FUZZ_HARNESS(vertexdatafuzz::FuzzVertexData)
