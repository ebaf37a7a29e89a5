#include "Runtime/Utilities/Fuzz/FuzzHarness.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/Fuzz/PathFuzzEntries.h"

DERUD_FUZZ_HARNESS(pathfuzz::FuzzPaths)
