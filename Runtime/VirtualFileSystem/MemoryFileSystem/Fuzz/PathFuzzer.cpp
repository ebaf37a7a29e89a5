#include "Runtime/Utilities/Fuzz/FuzzHarness.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/Fuzz/PathFuzzEntries.h"

namespace
{
// The file system as the engine starts it, once for the whole run (the replay test's fixture
// starts it per test).
const char* FuzzPathsInTheFileSystem(const uint8_t* data, size_t size)
{
    if (GetFileSystem() == nullptr)
        FileSystem::Start();
    return pathfuzz::FuzzPaths(data, size);
}
}

DERUD_FUZZ_HARNESS(FuzzPathsInTheFileSystem)
