#include "Runtime/Utilities/Fuzz/FuzzHarness.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Fuzz/ArchiveFuzzEntries.h"

namespace
{
// The file system as the engine starts it, once for the whole run (the replay test's fixture
// starts it per test).
const char* FuzzArchiveInTheFileSystem(const uint8_t* data, size_t size)
{
    if (GetFileSystem() == nullptr)
        FileSystem::Start();
    return archivefuzz::FuzzArchive(data, size);
}
}

DERUD_FUZZ_HARNESS(FuzzArchiveInTheFileSystem)
